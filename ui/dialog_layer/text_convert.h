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

// A path of the file layer (UTF-8, path_text.h) as UTF-16, and back. Bytes
// that spell no name show as the UTF-8 decoder's replacement characters.
std::wstring PathToWide(std::string_view path);
std::string PathFromWide(std::wstring_view path);

// The number of bytes `text` takes in the ANSI code page, a character that the
// code page lacks counted as its one-byte default character ("?"). Only a
// count: no path is ever converted to the ANSI code page.
size_t AnsiByteLength(std::wstring_view text);

// True when `text` converts to the ANSI code page exactly: no character is replaced by the
// default character ("?") or by a best-fit look-alike.
bool FitsAnsiCodePage(std::wstring_view text);

}  // namespace dialog_layer
