// The common open-file dialog, with paths in the file layer's form (UTF-8).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace dialog_layer {

// The path buffer of the file dialog in UTF-16 units, NUL included: room for
// the longest path the system has.
constexpr size_t FILE_DIALOG_PATH_UNITS = 32768;

// Runs an explorer-style, resizable open-file dialog owned by `owner`.
// `filterUtf8` lists name|pattern pairs separated by '|' and ends with "||";
// the first entry is selected. `flags` are OFN_* flags. Returns the chosen
// full path as UTF-8 (path_text.h), or nullopt when the user cancelled or the
// dialog failed.
std::optional<std::string> BrowseForFile(HWND owner, std::string_view filterUtf8, DWORD flags);

}  // namespace dialog_layer
