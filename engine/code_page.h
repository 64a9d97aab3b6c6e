// Which bytes of a code page start a double-byte character.
//
// Every search in the engine (the replace edit, the word filter) steps over
// text one character at a time, so it needs the lead-byte set of the code
// page the files are written in. The set is a plain value: callers pick it
// once and pass it down; nothing in the engine reads a global code page.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

class CodePage {
 public:
  // A single-byte code page: no lead bytes, every byte is a character.
  CodePage();

  // 932, 936, 949 and 950 get their published lead-byte ranges; every other
  // number (1252, 65001 for UTF-8, ...) is single-byte. On Windows, a number
  // outside that table asks the system for its lead bytes.
  static CodePage FromNumber(int number);

  // A character-set name as locales and users write it ("GBK", "gb2312",
  // "CP936", "Big5", "Shift_JIS", "EUC-KR", "UTF-8") or a plain number
  // ("936"). Unknown names give nullopt.
  static std::optional<CodePage> FromName(std::string_view name);

  // The code page texts are in by default: the system's ANSI code page on
  // Windows; elsewhere the character set of the current LC_CTYPE locale
  // (callers run setlocale first), single-byte when it is unknown.
  static CodePage SystemDefault();

  int number() const { return number_; }
  bool IsDoubleByte() const { return doubleByte_; }
  bool IsLeadByte(unsigned char byte) const { return lead_[byte]; }

 private:
  int number_ = 0;
  bool doubleByte_ = false;
  std::array<bool, 256> lead_{};
};

}  // namespace quillet
