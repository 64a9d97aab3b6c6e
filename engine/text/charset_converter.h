// Conversion of text from one character set to another by the system's converter: iconv
// on POSIX, the Win32 code page functions on Windows. Character sets are named by their
// code page numbers (936 GBK, 65001 UTF-8, 1200 and 1201 UTF-16 LE and BE, 20866 KOI8-R,
// 51932 EUC-JP, ...).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quillet {

class CharsetConverter {
 public:
  virtual ~CharsetConverter() = default;
  // Appends `text`, whole characters of the source set, to `out` in the target set; false
  // when a character has no form in the target set or the bytes are no character of the
  // source set (what was appended is then of no use).
  virtual bool Convert(std::string_view text, std::string& out) = 0;
};

// Null when the system cannot convert from `fromCodePage` to `toCodePage`.
std::unique_ptr<CharsetConverter> OpenCharsetConverter(int fromCodePage, int toCodePage);

}  // namespace quillet
