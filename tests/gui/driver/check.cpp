/*
 * Text helpers for failure messages. Utf8 converts UTF-16 to UTF-8 in two calls: the first sizes
 * the result and the second fills it. Quoted puts text in quotes and writes CR as \r, LF as \n and
 * other control characters in hex, so a tab becomes \x09.
 */
#include "check.h"

#include <cstdio>

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::string Quoted(const std::wstring& text) {
  std::wstring shown;
  for (wchar_t c : text) {
    if (c == L'\r') {
      shown += L"\\r";
    } else if (c == L'\n') {
      shown += L"\\n";
    } else if (c < 0x20) {
      wchar_t code[8];
      swprintf(code, 8, L"\\x%02X", static_cast<unsigned>(c));
      shown += code;
    } else {
      shown += c;
    }
  }
  return "\"" + Utf8(shown) + "\"";
}
