/*
 * Finds how many bytes the first or last `count` characters of a text take, or counts its
 * characters, under a code page. A single-byte code page answers from byte counts alone. A
 * double-byte one walks forward from the first byte, one character at a time, through Step.
 * LastCharacters builds on CountCharacters and FirstCharacters.
 */
#include "character_count.h"

#include <algorithm>

namespace quillet {
namespace {

// Clamped to `available`, so the walk never passes the text's end, whatever length the code page
// reports for the bytes left.
size_t Step(const char* data, size_t available, const CodePage& codePage) {
  return std::min(codePage.CharacterLength(data, available), available);
}

}  // namespace

CharacterSpan FirstCharacters(std::string_view text, int64_t count, const CodePage& codePage) {
  if (count <= 0) return {0, true};
  if (!codePage.IsDoubleByte()) {
    const bool whole = count <= static_cast<int64_t>(text.size());
    return {whole ? static_cast<size_t>(count) : text.size(), whole};
  }
  size_t pos = 0;
  int64_t taken = 0;
  while (taken < count && pos < text.size()) {
    pos += Step(text.data() + pos, text.size() - pos, codePage);
    ++taken;
  }
  return {pos, taken == count};
}

int64_t CountCharacters(std::string_view text, const CodePage& codePage) {
  if (!codePage.IsDoubleByte()) return static_cast<int64_t>(text.size());
  int64_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++count) {
    pos += Step(text.data() + pos, text.size() - pos, codePage);
  }
  return count;
}

CharacterSpan LastCharacters(std::string_view text, int64_t count, const CodePage& codePage) {
  if (count <= 0) return {0, true};
  if (!codePage.IsDoubleByte()) {
    const bool whole = count <= static_cast<int64_t>(text.size());
    return {whole ? static_cast<size_t>(count) : text.size(), whole};
  }
  // The characters are walked forward from the text's start: which bytes
  // start a four-byte character cannot be told from behind.
  const int64_t total = CountCharacters(text, codePage);
  // Asking for all characters or more takes the whole text; it is whole only when exactly all were
  // asked.
  if (count >= total) return {text.size(), count == total};
  // For example, with 5 characters and a count of 2, the first 3 are walked, and the bytes after
  // them are the last 2.
  const CharacterSpan skipped = FirstCharacters(text, total - count, codePage);
  return {text.size() - skipped.bytes, true};
}

}  // namespace quillet
