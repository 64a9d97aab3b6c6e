// Message boxes with texts written in UTF-8.
#pragma once

#include <windows.h>

#include <string_view>

namespace dialog_layer {

// A box with its own caption, owned by `owner`.
int ShowMessageBox(HWND owner, std::string_view textUtf8, std::string_view captionUtf8,
                   UINT type);

// The framework's box: its caption is the application's display name.
int AppMessageBox(HWND owner, std::string_view textUtf8, UINT type);

}  // namespace dialog_layer
