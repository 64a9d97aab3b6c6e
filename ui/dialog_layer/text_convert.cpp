/*
 * Converts between UTF-8, the ANSI code page and UTF-16 with the Win32 conversion calls, each
 * measuring before it converts; paths go through the file layer's PathToUtf16 and PathFromUtf16.
 * Failures give empty strings or fallbacks, not errors.
 */
#include "text_convert.h"

#include <optional>
#include <vector>

#include "quillet/path_text.h"

namespace dialog_layer {

namespace {

// The first call, without a buffer, returns the UTF-16 length and the second fills a string of
// that size; an empty input or a failed measure returns an empty string.
std::wstring MultiByteToWide(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  const int length = ::MultiByteToWideChar(codePage, 0, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
  return wide;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8) { return MultiByteToWide(CP_UTF8, utf8); }

std::string WindowTextAnsi(HWND window) {
  const int length = ::GetWindowTextLengthA(window);
  if (length <= 0) return {};
  // The length may overestimate the text (double-byte conversions); the copy
  // reports what it really wrote.
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  const int copied = ::GetWindowTextA(window, buffer.data(), static_cast<int>(buffer.size()));
  // A failed copy returns 0, giving an empty string.
  return std::string(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

std::wstring WindowTextWide(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
  const int copied = ::GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
  return std::wstring(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

std::wstring PathToWide(std::string_view path) {
  const std::optional<std::u16string> units = quillet::PathToUtf16(path);
  // When PathToUtf16 has no value, plain UTF-8 decoding is the fallback.
  if (!units) return Utf8ToWide(path);
  // wchar_t and char16_t are both 16-bit on Windows, so the units copy one for one.
  return std::wstring(units->begin(), units->end());
}

std::string PathFromWide(std::wstring_view path) {
  return quillet::PathFromUtf16(std::u16string(path.begin(), path.end()));
}

size_t AnsiByteLength(std::wstring_view text) {
  if (text.empty()) return 0;
  const int length = static_cast<int>(text.size());
  int bytes = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0,
                                    nullptr, nullptr);
  // UTF-8 and GB18030 as the ANSI code page take no flags.
  if (bytes <= 0) {
    bytes = ::WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  }
  // If both measures fail, the UTF-16 unit count serves as the byte count.
  return bytes > 0 ? static_cast<size_t>(bytes) : text.size();
}

bool FitsAnsiCodePage(std::wstring_view text) {
  if (text.empty()) return true;
  const int length = static_cast<int>(text.size());
  BOOL usedDefault = FALSE;
  if (::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0,
                            nullptr, &usedDefault) > 0) {
    // usedDefault turns true once any character had to become the default character, so text with
    // a character the code page lacks measures fine yet returns false.
    return usedDefault == FALSE;
  }
  // UTF-8 and GB18030 as the ANSI code page take neither flag; they hold every character, so
  // only a broken text (a lone surrogate) fails there.
  return ::WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0,
                               nullptr, nullptr) > 0;
}

}  // namespace dialog_layer
