// Counting characters of a code page at either end of a line's text (its
// terminator left out), for the edits whose counts are characters. A
// double-byte character, and a GB18030 four-byte one, is one character; a
// lead byte in the last place is a character of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "simd/byte_scan.h"
#include "quillet/code_page.h"

namespace quillet {

// Where a count of characters reaches in a text.
struct CharacterSpan {
  size_t bytes;  // the bytes of the characters counted
  bool whole;    // the text holds at least as many characters as were asked
};

class CharacterCounter {
 public:
  explicit CharacterCounter(const CodePage& codePage) : codePage_(codePage), leadRun_(codePage) {}

  // The first `count` characters of `text` (none for a count of 0 or less).
  CharacterSpan First(std::string_view text, int64_t count) const;

  // The last `count` characters of `text`, counted from its first byte.
  CharacterSpan Last(std::string_view text, int64_t count) const;

 private:
  size_t Step(const char* data, size_t available) const;

  CodePage codePage_;
  LeadRunCounter leadRun_;
};

}  // namespace quillet
