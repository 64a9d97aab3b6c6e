/*
 * Maps Unix-side paths to drive Z: and slashes to backslashes, e.g. /tmp/a becomes Z:\tmp\a.
 */
#include "windows_path.h"

std::wstring WindowsPath(std::wstring path) {
  if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}
