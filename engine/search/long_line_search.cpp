#include "search/long_line_search.h"

#include <algorithm>
#include <string>

#include "text/character_search.h"

namespace quillet {
namespace {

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
                       const CharacterRule& characters, ByteSink& out, LongLineWork& work,
                       LetterCase letterCase) {
  // After a match the search goes on right after it, which may be inside a
  // character, so the characters are walked from there: the window's own
  // boundary does not tell. Instead a match is taken only where it and the
  // characters before it are known whole from the window: it ends in the
  // window and, with four-byte characters, starts four bytes before its end.
  const size_t decided = characters.StartsKnownFromBehind() ? from.size() : std::max<size_t>(from.size(), 4);
  // Ignoring case, the matches are looked for in a folded copy of each
  // window, which begins at a character start; folding keeps every byte's
  // place, so the bytes are sent from the window itself.
  const bool fold = letterCase == LetterCase::Ignore;
  std::string foldedFrom;
  if (fold) from = foldedFrom = FoldCase(from, characters);
  std::string window;
  std::string folded;
  uint64_t offset = 0;
  bool last = false;
  while (ReadNextChunk(line, size, work, window, offset, last)) {
    const std::string_view text = window;
    if (fold) FoldCase(window, characters, folded);
    const std::string_view searched = fold ? std::string_view(folded) : text;
    const size_t limit = last ? text.size() + 1 : text.size() >= decided ? text.size() - decided + 1 : 0;
    size_t pos = 0;
    for (size_t match = FindAtCharacterStart(searched, from, pos, characters);
         match != std::string_view::npos && match < limit;
         match = FindAtCharacterStart(searched, from, pos, characters)) {
      if (!out.Put(text.substr(pos, match - pos)) || !out.Put(to)) return false;
      pos = match + from.size();
    }
    if (last) return out.Put(text.substr(pos));
    // Where the next window starts once every match that starts before
    // `limit` has been taken: a character start, at or before which no
    // match is left. The search starts again there, and finds nothing at
    // that start, where it has already found nothing.
    const size_t carry = characters.StartAtOrBefore(text.data(), text.size(), pos, std::max(pos, limit));
    if (!out.Put(text.substr(pos, carry - pos))) return false;
    window.erase(0, carry);
  }
  return false;
}

bool LongLineHoldsWord(LongLine& line, const WordSearch& search, size_t longest,
                       const CharacterRule& characters, LongLineWork& work, bool& found) {
  found = false;
  const uint64_t size = line.Size();
  std::string window;
  uint64_t offset = 0;
  bool last = false;
  while (ReadNextChunk(line, size, work, window, offset, last)) {
    // Searching the text up to where its characters are known whole gives
    // the answers of a search over the whole line.
    const size_t known = last ? window.size() : characters.WholeCharactersEnd(window.data(), window.size());
    if (search.Find(window.data(), known, 0) < known) {
      found = true;
      return true;
    }
    if (last) return true;
    const size_t reach = longest > 0 ? longest - 1 : 0;
    window.erase(0, characters.StartAtOrAfter(window.data(), known, 0, known > reach ? known - reach : 0));
  }
  return false;
}

}  // namespace quillet
