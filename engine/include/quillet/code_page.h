// The character set the files are written in: its number and which bytes
// lead a multi-byte character. How those bytes make characters, the engine's
// character rule says. The code page is a plain value: callers pick it once
// and pass it down; nothing in the engine reads a global code page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

class CodePage {
 public:
  // A single-byte code page: no lead bytes, every byte is a character.
  CodePage();

  // 932, 936, 949, 950 and 54936 (GB18030) get their published lead-byte
  // ranges; every other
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
  // True for every code page with multi-byte characters (932, 936, 949, 950, 54936).
  bool IsDoubleByte() const { return doubleByte_; }
  // GB18030 (54936): a lead byte, a digit 0x30-0x39, a lead byte and a digit
  // form one four-byte character.
  bool HasFourByteCharacters() const { return fourByte_; }
  bool IsLeadByte(unsigned char byte) const { return lead_[byte]; }

 private:
  // Fills in the lead bytes of a code page the built-in table does not know,
  // where the system can tell them (Windows); otherwise leaves it single-byte.
  static void AskSystemForLeadBytes(CodePage& page);

  int number_ = 0;
  bool doubleByte_ = false;
  bool fourByte_ = false;
  std::array<bool, 256> lead_{};
};

// The position of the first match of `needle` in `haystack` at or after
// `from` that starts on a character boundary, where boundaries are counted
// by walking from `from` (itself a character start); npos when there is none.
// An empty needle matches at `from` when haystack has a byte there.
size_t FindAtCharacterStart(std::string_view haystack, std::string_view needle,
                            size_t from, const CodePage& codePage);

}  // namespace quillet
