#include "long_line_search.h"

#include <algorithm>
#include <string>

#include "character_search.h"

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
  std::string window;
  uint64_t offset = 0;
  bool last = false;
  while (ReadNextChunk(line, size, work, window, offset, last)) {
    const std::string_view text = window;
    const std::string_view known = text.substr(0, last ? text.size() : LastKnownBoundary(text, codePage));
    size_t pos = 0;
    for (size_t match = FindAtCharacterStart(known, from, pos, codePage);
         match != std::string_view::npos; match = FindAtCharacterStart(known, from, pos, codePage)) {
      if (!out.Put(known.substr(pos, match - pos)) || !out.Put(to)) return false;
      pos = match + from.size();
    }
    if (last) return out.Put(text.substr(pos));
    // A match that starts from here on may reach past the known text.
    const size_t reach = from.size() - 1;
    const size_t carry =
        StartAtOrAfter(known, pos, known.size() > reach ? known.size() - reach : 0, codePage);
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
