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
#include <vector>

namespace quillet {

// How the bytes of a character set make characters (text/character_rule.h
// says it for each).
enum class CharacterForm {
  SingleByte,  // every byte a character
  DoubleByte,  // a lead byte and the byte after it (932, 936, 949, 950, ...)
  Gb18030,     // double-byte, and a lead byte, a digit, a lead byte, a digit
  EucJp,       // double-byte (8E, A1-FE), and 8F with two bytes A1-FE after it
  Utf8,        // a well-formed sequence; any other byte a character of its own
};

class CodePage {
 public:
  // A single-byte code page: no lead bytes, every byte is a character.
  CodePage();

  // 932, 936, 949, 950 and 54936 (GB18030) get their published lead-byte
  // ranges, 51932 and 20932 EUC-JP's; 65001 is UTF-8, and so are 1200 and
  // 1201 (UTF-16 LE and BE files, which the run reads and writes as UTF-8).
  // Every other number (1252, 20866, ...) is single-byte; on Windows, a number
  // outside that table asks the system for its lead bytes.
  static CodePage FromNumber(int number);

  // A character-set name as locales and users write it, in any case, with or
  // without '-', '_' or spaces ("GBK", "gb2312", "Big5", "Shift_JIS",
  // "EUC-JP", "utf8", "UTF-16LE", "KOI8-R", "ISO-8859-5", "Windows-1250"),
  // "CPnnn", "IBMnnn" or a plain number ("936"). Unknown names give nullopt.
  static std::optional<CodePage> FromName(std::string_view name);

  // The code page texts are in by default: the system's ANSI code page on
  // Windows; elsewhere the character set of the current LC_CTYPE locale
  // (callers run setlocale first), single-byte when it is unknown.
  static CodePage SystemDefault();

  int number() const { return number_; }
  // The name the system's converter knows the set by ("GBK", "UTF-8",
  // "KOI8-R", "CP1250"): the first of its names below.
  std::string Name() const;
  CharacterForm Form() const { return form_; }
  // True for every code page with multi-byte characters (932, 936, 949, 950,
  // 54936, EUC-JP, UTF-8 and the UTF-16 files).
  bool IsDoubleByte() const { return doubleByte_; }
  bool IsUtf8() const { return form_ == CharacterForm::Utf8; }
  // A UTF-16 file (1200 little-endian, 1201 big-endian): the run decodes it
  // to UTF-8, runs it under UTF-8's rule and encodes the result back; every
  // option text is UTF-8.
  bool IsUtf16() const { return number_ == UTF16_LE || number_ == UTF16_BE; }
  // The most bytes one character has (in the text the engine runs on).
  size_t MaxCharacterBytes() const;
  // The code page of the text the run works on and the options are written
  // in: UTF-8 for the UTF-16 files, else this one.
  CodePage TextCodePage() const { return IsUtf16() ? FromNumber(UTF8) : *this; }
  // GB18030 (54936): a lead byte, a digit 0x30-0x39, a lead byte and a digit
  // form one four-byte character.
  bool HasFourByteCharacters() const { return fourByte_; }
  bool IsLeadByte(unsigned char byte) const { return lead_[byte]; }

  static constexpr int UTF8 = 65001;
  static constexpr int UTF16_LE = 1200;
  static constexpr int UTF16_BE = 1201;

 private:
  // Fills in the lead bytes of a code page the built-in table does not know,
  // where the system can tell them (Windows); otherwise leaves it single-byte.
  static void AskSystemForLeadBytes(CodePage& page);

  int number_ = 0;
  CharacterForm form_ = CharacterForm::SingleByte;
  bool doubleByte_ = false;
  bool fourByte_ = false;
  std::array<bool, 256> lead_{};
};

// A character set under the names it is known by: the first is the one the
// system's converter takes and `--list-encodings` shows first.
struct EncodingNames {
  int number;
  std::vector<std::string> names;
};

// Every character set the engine knows by name, in the order they are listed.
// Which of them the system can convert, the converter tells
// (text/charset_converter.h).
std::vector<EncodingNames> KnownEncodings();

// True when `number` is one of KnownEncodings(): a set whose character rule
// the engine knows by name.
bool IsNamedEncoding(int number);

// The position of the first match of `needle` in `haystack` at or after
// `from` that starts on a character boundary, where boundaries are counted
// by walking from `from` (itself a character start); npos when there is none.
// An empty needle matches at `from` when haystack has a byte there.
size_t FindAtCharacterStart(std::string_view haystack, std::string_view needle,
                            size_t from, const CodePage& codePage);

}  // namespace quillet
