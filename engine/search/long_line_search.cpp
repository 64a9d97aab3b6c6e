#include "search/long_line_search.h"

#include <algorithm>
#include <string>

#include "text/character_search.h"

namespace quillet {
namespace {

// The text of a chunk window: it begins at a character start, and the line
// goes on after it. Returns the last position at which a character starts
// that is known whole from the window: characters before it end within the
// window; so searching the text up to there gives the same answers as
// searching the whole line would.
size_t LastKnownBoundary(std::string_view text, const CodePage& codePage) {
  const size_t size = text.size();
  if (!codePage.IsDoubleByte()) return size;
  if (codePage.HasFourByteCharacters()) {
    // A character's length is certain only with four bytes in view.
    size_t start = 0;
    while (start + 4 <= size) start += codePage.CharacterLength(text.data() + start, size - start);
    return std::min(start, size);
  }
  size_t run = 0;
  while (run < size && codePage.IsLeadByte(static_cast<unsigned char>(text[size - 1 - run]))) ++run;
  return run % 2 == 0 ? size : size - 1;  // an odd run ends with a lead byte whose trail follows
}

// The first character start at or after `target`, walking from `from` (a
// character start) through text that ends where a character ends.
size_t StartAtOrAfter(std::string_view text, size_t from, size_t target, const CodePage& codePage) {
  if (from >= target || !codePage.IsDoubleByte()) return std::max(from, target);
  if (codePage.HasFourByteCharacters()) {
    size_t start = from;
    while (start < target) start += codePage.CharacterLength(text.data() + start, text.size() - start);
    return start;
  }
  size_t run = 0;
  while (target - run > from &&
         codePage.IsLeadByte(static_cast<unsigned char>(text[target - 1 - run]))) {
    ++run;
  }
  return std::min(text.size(), run % 2 == 0 ? target : target + 1);
}

// Where the next window starts once every match that starts before `limit`
// has been taken: a character start, walking from `pos` (one), at or before
// which no match is left and from which the search may go on. Positions
// before `limit` start characters as the window shows (see the caller).
size_t CarryStart(std::string_view text, size_t pos, size_t limit, const CodePage& codePage) {
  if (limit <= pos || !codePage.IsDoubleByte()) return std::max(pos, limit);
  if (codePage.HasFourByteCharacters()) {
    size_t start = pos;
    while (start < limit) start += codePage.CharacterLength(text.data() + start, text.size() - start);
    return start;
  }
  // A lead byte just before `limit` starts a character that holds `limit`:
  // the search starts again there, and finds nothing at that start, where
  // it has already found nothing.
  size_t run = 0;
  while (limit - run > pos && codePage.IsLeadByte(static_cast<unsigned char>(text[limit - 1 - run]))) {
    ++run;
  }
  return run % 2 == 0 ? limit : limit - 1;
}

// Appends the next chunk of `line` to `window`; `offset` is how much of
// [0, size) has been read. Sets `last` when the window reaches `size`.
bool ReadNextChunk(LongLine& line, uint64_t size, LongLineWork& work, std::string& window,
                   uint64_t& offset, bool& last) {
  const size_t n = static_cast<size_t>(std::min<uint64_t>(work.chunkBytes(), size - offset));
  const size_t old = window.size();
  window.resize(old + n);
  if (n > 0 && !line.ReadAt(offset, &window[old], n)) return false;
  offset += n;
  last = offset == size;
  return true;
}

}  // namespace

bool ReplaceInLongLine(LongLine& line, uint64_t size, std::string_view from, std::string_view to,
                       const CodePage& codePage, ByteSink& out, LongLineWork& work) {
  // After a match the search goes on right after it, which may be inside a
  // character, so the characters are walked from there: the window's own
  // boundary does not tell. Instead a match is taken only where it and the
  // characters before it are known whole from the window: it ends in the
  // window and, with four-byte characters, starts four bytes before its end.
  const size_t decided = codePage.HasFourByteCharacters() ? std::max<size_t>(from.size(), 4) : from.size();
  std::string window;
  uint64_t offset = 0;
  bool last = false;
  while (ReadNextChunk(line, size, work, window, offset, last)) {
    const std::string_view text = window;
    const size_t limit = last ? text.size() + 1 : text.size() >= decided ? text.size() - decided + 1 : 0;
    size_t pos = 0;
    for (size_t match = FindAtCharacterStart(text, from, pos, codePage);
         match != std::string_view::npos && match < limit;
         match = FindAtCharacterStart(text, from, pos, codePage)) {
      if (!out.Put(text.substr(pos, match - pos)) || !out.Put(to)) return false;
      pos = match + from.size();
    }
    if (last) return out.Put(text.substr(pos));
    const size_t carry = CarryStart(text, pos, limit, codePage);
    if (!out.Put(text.substr(pos, carry - pos))) return false;
    window.erase(0, carry);
  }
  return false;
}

bool LongLineHoldsWord(LongLine& line, const WordSearch& search, size_t longest,
                       const CodePage& codePage, LongLineWork& work, bool& found) {
  found = false;
  const uint64_t size = line.Size();
  std::string window;
  uint64_t offset = 0;
  bool last = false;
  while (ReadNextChunk(line, size, work, window, offset, last)) {
    const size_t known = last ? window.size() : LastKnownBoundary(window, codePage);
    if (search.Find(window.data(), known, 0) < known) {
      found = true;
      return true;
    }
    if (last) return true;
    const size_t reach = longest > 0 ? longest - 1 : 0;
    window.erase(0, StartAtOrAfter(std::string_view(window).substr(0, known), 0,
                                   known > reach ? known - reach : 0, codePage));
  }
  return false;
}

}  // namespace quillet
