/*
 * Converts the UTF-8 filter into the NUL-separated list GetOpenFileNameW takes and returns the
 * chosen path in the file layer's UTF-8 form.
 */
#include "file_dialog.h"

#include <commdlg.h>

#include <vector>

#include "text_convert.h"

namespace dialog_layer {

std::optional<std::string> BrowseForFile(HWND owner, std::string_view filterUtf8, DWORD flags) {
  // The W function's form of the filter: bars become NULs.
  std::wstring filter = Utf8ToWide(filterUtf8);
  for (wchar_t& c : filter) {
    if (c == L'|') c = L'\0';
  }
  // Two more NULs end the list whatever the given filter ended with.
  filter.append(2, L'\0');
  std::vector<wchar_t> path(FILE_DIALOG_PATH_UNITS, L'\0');

  OPENFILENAMEW request{};
  request.lStructSize = sizeof(request);
  request.hwndOwner = owner;
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = path.data();
  request.nMaxFile = static_cast<DWORD>(path.size());
  request.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;

  if (!::GetOpenFileNameW(&request)) return std::nullopt;
  // A terminator in the last unit keeps the read of the path bounded.
  path.back() = L'\0';
  return PathFromWide(path.data());
}

}  // namespace dialog_layer
