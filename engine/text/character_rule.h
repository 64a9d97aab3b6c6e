// Where characters start in text of a character set: the one place that knows
// how the set's characters are made. Every search, count, cut and block scan
// of the engine asks it, so a new multi-byte set is added here alone.
//
// The sets known today: single-byte sets (every byte a character); the
// double-byte code pages (a lead byte and the byte after it, whatever that
// is, an LF included); GB18030, whose four-byte characters are a lead byte, a
// digit, a lead byte and a digit; EUC-JP, whose three-byte characters are 8F
// and two bytes A1-FE; UTF-8, where a well-formed sequence is one character
// and every other byte (a stray trail byte, a sequence cut short) one of its
// own. A lead byte with nothing after it in the
// text (the last byte before a line's terminator, when the terminator is left
// out of the text) is a character of its own.
//
// Every question takes a text that begins at a character start (or a
// `boundary` inside it known to be one): which bytes start characters is
// decided by walking from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quillet/code_page.h"
#include "simd/byte_scan.h"
#include "text/utf8_rule.h"

namespace quillet {

// Where a count of characters reaches in a text.
struct CharacterSpan {
  size_t bytes;  // the bytes of the characters counted
  bool whole;    // the text holds at least as many characters as were asked
};

class CharacterRule {
 public:
  explicit CharacterRule(const CodePage& codePage);

  // Whether some characters have more than one byte; when not, every byte
  // starts a character and the other questions have trivial answers.
  bool MultiByte() const { return multiByte_; }

  // Whether a position's being a start can be told from the bytes just
  // before it (the run of lead bytes there), as in the double-byte code
  // pages; with GB18030's four-byte characters, EUC-JP's three-byte ones and
  // in UTF-8 (where the bytes after it tell too) it cannot.
  bool StartsKnownFromBehind() const { return !walks_; }

  // The most bytes a character has.
  size_t MaxLength() const { return maxLength_; }

  // The length of the character that starts at `data`, `available` (> 0)
  // bytes being there: 1 to 4. A lead byte in the last place counts as a
  // two-byte character (the step passes the end); a character of three or
  // four bytes needs them present. In UTF-8, a sequence that is not whole
  // and well-formed within `available` is a byte of its own.
  size_t Length(const char* data, size_t available) const {
    const auto byte = [data](size_t k) { return static_cast<unsigned char>(data[k]); };
    // UTF-8's lead bytes are C2-F4: every other byte is a character alone there too.
    if (!codePage_.IsLeadByte(byte(0))) return 1;
    if (multiForm_) return LongerLength(data, available);
    if (fourByte_ && available >= 4 && IsDigit(byte(1)) && codePage_.IsLeadByte(byte(2)) &&
        IsDigit(byte(3))) {
      return 4;
    }
    return 2;
  }

  // The same, never past the text's end: a lead byte alone at the end of a
  // text is one character.
  size_t LengthWithin(const char* data, size_t available) const {
    const size_t length = Length(data, available);
    return length < available ? length : available;
  }

  // Whether the position after `byte` starts a character wherever the byte
  // stands: a byte that is no lead byte and, with four-byte characters, no
  // digit is a character of its own or the last byte of one. So the position
  // after an LF is always a start.
  // In UTF-8 an ASCII byte, or one that never is part of a sequence (C0, C1,
  // F5-FF).
  bool EndsCharacter(unsigned char byte) const {
    if (utf8_) return byte < 0x80 || byte == 0xC0 || byte == 0xC1 || byte >= 0xF5;
    return !codePage_.IsLeadByte(byte) && (!fourByte_ || !IsDigit(byte));
  }

  // Whether every byte that could start a character where it stands does, so
  // that a position is a start unless one of the three bytes before it
  // starts a sequence over it (UTF-8: only a trail byte 80-BF may be inside
  // a character).
  bool SelfSynchronising() const { return utf8_; }

  // The first character start at or after `pos` in [data, data + size),
  // given that `boundary` (at most pos) is one.
  size_t StartAtOrAfter(const char* data, size_t size, size_t boundary, size_t pos) const {
    if (!walks_) return StartAtOrAfterFromBehind(data, boundary, pos);
    if (utf8_) {
      const Utf8Cover cover = Utf8CoverOf(data, size, boundary, pos);
      return cover.covered ? cover.start + cover.length : pos;
    }
    return WalkFromResync(data, size, boundary, pos, true);
  }

  // StartAtOrAfter where StartsKnownFromBehind(): told by the run of lead
  // bytes before `pos` alone (without lead bytes, the run is empty).
  size_t StartAtOrAfterFromBehind(const char* data, size_t boundary, size_t pos) const {
    return pos + leadRun_.Before(data + boundary, pos - boundary) % 2;
  }

  // The last character start at or before `pos`, given that `boundary` (at
  // most pos) is one. The bytes up to pos + 3 must be in the text (the
  // character at that start must be known whole).
  size_t StartAtOrBefore(const char* data, size_t size, size_t boundary, size_t pos) const {
    if (!walks_) return pos - leadRun_.Before(data + boundary, pos - boundary) % 2;
    if (utf8_) {
      const Utf8Cover cover = Utf8CoverOf(data, size, boundary, pos);
      return cover.covered ? cover.start : pos;
    }
    return WalkFromResync(data, size, boundary, pos, false);
  }

  // Of a text that begins at a character start and that more bytes may
  // follow, the end of the characters that are whole whatever follows: the
  // text up to there has the character starts it has in any longer text.
  size_t WholeCharactersEnd(const char* data, size_t size) const;

  // The first `count` characters of `text` (none for a count of 0 or less).
  // (Inline, with a loop of its own for the double-byte pages: the block
  // forms of the count edits ask for each line. One walk for every set, out
  // of line, took 5 M more instructions on 16 MiB of GBK for delete by
  // characters and 20 M more for keep.)
  CharacterSpan First(std::string_view text, int64_t count) const {
    if (count <= 0) return {0, true};
    if (!multiByte_) return SingleBytes(text, count);
    if (!walks_) return FirstOfPairs(text, count);
    return FirstWalked(text, count);
  }

  // The last `count` characters of `text`, its characters walked from its
  // first byte.
  CharacterSpan Last(std::string_view text, int64_t count) const {
    if (count <= 0) return {0, true};
    if (!multiByte_) return SingleBytes(text, count);
    if (!walks_) return LastOfPairs(text, count);
    return LastWalked(text, count);
  }

 private:
  static CharacterSpan SingleBytes(std::string_view text, int64_t count) {
    const bool whole = count <= static_cast<int64_t>(text.size());
    return {whole ? static_cast<size_t>(count) : text.size(), whole};
  }

  // First() in a double-byte page: a lead byte and the byte after it, every
  // other byte alone; a lead byte in the last place is cut to the end.
  CharacterSpan FirstOfPairs(std::string_view text, int64_t count) const {
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t pos = 0;
    int64_t taken = 0;
    while (taken < count && pos < size) {
      pos += codePage_.IsLeadByte(data[pos]) ? 2 : 1;
      ++taken;
    }
    return {pos < size ? pos : size, taken == count};
  }

  // Last() in a double-byte page, backwards by the runs of lead bytes: a
  // byte that is no lead byte ends a character, and the lead bytes after it
  // pair up from the first; an odd run at the very end leaves its last lead
  // byte alone.
  CharacterSpan LastOfPairs(std::string_view text, int64_t count) const {
    const char* data = text.data();
    size_t pos = text.size();
    size_t run = leadRun_.Before(data, pos);
    int64_t taken = 0;
    while (taken < count && pos > 0) {
      if (run > 0) {
        const size_t step = run % 2 == 1 ? 1 : 2;
        pos -= step;
        run -= step;
      } else {
        const size_t before = leadRun_.Before(data, pos - 1);
        const size_t step = before % 2 == 1 ? 2 : 1;  // a trail byte, or a character alone
        pos -= step;
        run = before - (step - 1);
      }
      ++taken;
    }
    return {text.size() - pos, taken == count};
  }

  // First() and Last() where characters are walked (UTF-8, EUC-JP, GB18030).
  CharacterSpan FirstWalked(std::string_view text, int64_t count) const;
  CharacterSpan LastWalked(std::string_view text, int64_t count) const;

  static bool IsDigit(unsigned char byte) { return byte >= 0x30 && byte <= 0x39; }
  static bool IsEucByte(unsigned char byte) { return byte >= 0xA1 && byte <= 0xFE; }

  // Length() of a lead byte in UTF-8 and EUC-JP.
  size_t LongerLength(const char* data, size_t available) const {
    const auto byte = [data](size_t k) { return static_cast<unsigned char>(data[k]); };
    if (utf8_) {
      const size_t length = Utf8StepAt(std::string_view(data, available)).length;
      return length > 0 ? length : 1;
    }
    if (byte(0) == 0x8F && available >= 3 && IsEucByte(byte(1)) && IsEucByte(byte(2))) return 3;
    return 2;
  }

  // In UTF-8, whether `pos` lies inside a character that starts before it
  // (at `start`, with `length` bytes). Only a trail byte can; the character
  // is one of the three bytes before, the first that is no trail byte, and
  // it is a start, as every byte that is no trail byte is.
  struct Utf8Cover {
    bool covered;
    size_t start;
    size_t length;
  };
  static Utf8Cover Utf8CoverOf(const char* data, size_t size, size_t boundary, size_t pos) {
    if (pos >= size || (static_cast<unsigned char>(data[pos]) & 0xC0) != 0x80) return {false, 0, 0};
    const size_t lowest = pos - boundary > 3 ? pos - 3 : boundary;
    for (size_t q = pos; q > lowest;) {
      --q;
      if ((static_cast<unsigned char>(data[q]) & 0xC0) == 0x80) continue;
      const size_t length = Utf8StepAt(std::string_view(data + q, size - q)).length;
      return {length > pos - q, q, length};
    }
    return {false, 0, 0};
  }

  // With four-byte characters, which bytes start one cannot be told from the
  // run of lead bytes before a position: the walk goes back to the nearest
  // byte that ends a character (or to `boundary`), then forward.
  size_t WalkFromResync(const char* data, size_t size, size_t boundary, size_t pos,
                        bool atOrAfter) const;

  CodePage codePage_;
  bool multiByte_;
  bool fourByte_;
  bool eucJp_;
  bool utf8_;
  bool walks_;  // which bytes start characters is not told by lead-byte runs
  bool multiForm_;  // UTF-8 or EUC-JP: a lead byte's length depends on the bytes after it
  size_t maxLength_;
  LeadRunCounter leadRun_;
};

}  // namespace quillet
