/*
 * Builds an AppContext from a module handle: the path of the module's file, and from that path the
 * display name.
 */
#include "app_context.h"

#include <vector>

namespace dialog_layer {
namespace {

// Doubles the buffer until the whole path fits, because a length equal to the buffer size means
// the path was cut short. Returns an empty string on failure.
std::wstring ModulePath(HINSTANCE instance) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(instance, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

// A slash, backslash or colon ends the folder part, and only the last dot is removed; for example,
// C:\app\tool.v2.exe gives tool.v2.
std::wstring FileNameWithoutFolderAndExtension(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/:");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos) name.erase(dot);
  return name;
}

}  // namespace

AppContext MakeAppContext(HINSTANCE instance) {
  AppContext context;
  context.instance = instance;
  context.executablePath = ModulePath(instance);
  context.displayName = FileNameWithoutFolderAndExtension(context.executablePath);
  return context;
}

}  // namespace dialog_layer
