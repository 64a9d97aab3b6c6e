// Which bytes of a code page start a double-byte character.
//
// Every search in the engine (the replace edit, the word filter) steps over
// text one character at a time, so it needs the lead-byte set of the code
// page the files are written in. The set is a plain value: callers pick it
// once and pass it down; nothing in the engine reads a global code page.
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
  // ranges; every other number (1252, 65001 for UTF-8, ...) is single-byte.
  // On Windows, a number outside that table asks the system for its lead
  // bytes.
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

  // Whether a character ends with `byte` wherever it stands: true for a byte that is
  // neither a lead byte nor, where four-byte characters exist, a digit (a one-byte
  // character or the trail of a two-byte one), so the next position starts a character.
  bool EndsCharacter(unsigned char byte) const {
    if (lead_[byte]) return false;
    return !fourByte_ || !IsDigit(byte);
  }

  // The length of the character that starts at `data`, given that `data` is a
  // character start and `available` (> 0) bytes follow it: 1, 2 or 4. A lead
  // byte in the last place counts as a 2-byte character (the step may pass
  // the end); a four-byte character needs all four bytes present.
  size_t CharacterLength(const char* data, size_t available) const {
    const auto byte = [data](size_t k) { return static_cast<unsigned char>(data[k]); };
    if (!lead_[byte(0)]) return 1;
    if (fourByte_ && available >= 4 && IsDigit(byte(1)) && lead_[byte(2)] && IsDigit(byte(3))) {
      return 4;
    }
    return 2;
  }

 private:
  // Fills in the lead bytes of a code page the built-in table does not know,
  // where the system can tell them (Windows); otherwise leaves it single-byte.
  static void AskSystemForLeadBytes(CodePage& page);
  static bool IsDigit(unsigned char byte) { return byte >= 0x30 && byte <= 0x39; }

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
