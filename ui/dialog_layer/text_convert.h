// Texts between the program's UTF-8 literals, the system's ANSI code page
// and the wide strings of the W functions.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace dialog_layer {

std::wstring Utf8ToWide(std::string_view utf8);

// A window's whole text as bytes of the ANSI code page (GetWindowTextA).
std::string WindowTextAnsi(HWND window);

// A window's whole text as UTF-16 (GetWindowTextW).
std::wstring WindowTextWide(HWND window);

// True when `text` converts to the ANSI code page exactly: no character is replaced by the
// default character ("?") or by a best-fit look-alike.
bool FitsAnsiCodePage(std::wstring_view text);

}  // namespace dialog_layer
