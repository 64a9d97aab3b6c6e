#include "file_dialog.h"

#include <commdlg.h>

#include <vector>

#include "text_convert.h"

namespace dialog_layer {

namespace {

// The filter in the form the A function wants: bars become NULs, and the text
// is in the ANSI code page. The bars are replaced before the conversion so a
// trail byte equal to '|' cannot be taken for one.
std::string AnsiFilter(std::string_view filterUtf8) {
  std::wstring wide = Utf8ToWide(filterUtf8);
  for (wchar_t& c : wide) {
    if (c == L'|') c = L'\0';
  }
  if (wide.empty()) return std::string(2, '\0');
  const int length = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<size_t>(length > 0 ? length : 0), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(),
                        length, nullptr, nullptr);
  return ansi;
}

}  // namespace

std::optional<std::string> BrowseForFile(HWND owner, std::string_view filterUtf8, DWORD flags) {
  const std::string filter = AnsiFilter(filterUtf8);
  std::vector<char> path(FILE_DIALOG_PATH_BYTES, '\0');

  OPENFILENAMEA request{};
  request.lStructSize = sizeof(request);
  request.hwndOwner = owner;
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = path.data();
  request.nMaxFile = static_cast<DWORD>(path.size());
  request.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;

  if (!::GetOpenFileNameA(&request)) return std::nullopt;
  path.back() = '\0';
  return std::string(path.data());
}

}  // namespace dialog_layer
