// Message boxes with texts written in UTF-8.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace dialog_layer {

// A box with the caption `captionUtf8`, owned by `owner`.
int ShowMessageBox(HWND owner, std::string_view textUtf8, std::string_view captionUtf8,
                   UINT type);

// A box captioned with the program's display name (AppContext::displayName).
int ShowMessageBox(HWND owner, std::string_view textUtf8, const std::wstring& caption,
                   UINT type);

}  // namespace dialog_layer
