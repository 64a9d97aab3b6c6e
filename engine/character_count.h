// Counting characters of a code page at either end of a line's text (its
// terminator left out), for the edits whose counts are characters. A
// double-byte character, and a GB18030 four-byte one, is one character; a
// lead byte in the last place is a character of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "code_page.h"

namespace quillet {

// Where a count of characters reaches in a text.
struct CharacterSpan {
  size_t bytes;  // the bytes of the characters counted
  bool whole;    // the text holds at least as many characters as were asked
};

// The first `count` characters of `text` (none for a count of 0 or less).
CharacterSpan FirstCharacters(std::string_view text, int64_t count, const CodePage& codePage);

// The last `count` characters of `text`, counted from its first byte.
CharacterSpan LastCharacters(std::string_view text, int64_t count, const CodePage& codePage);

// The number of characters of `text`.
int64_t CountCharacters(std::string_view text, const CodePage& codePage);

}  // namespace quillet
