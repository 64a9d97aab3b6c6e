#include "text/character_search.h"

#include <cstring>

namespace quillet {
namespace {

// The first occurrence of `needle` (not empty) at or after `from`. The C
// library's memmem skips ahead on texts that begin the needle everywhere
// (a line of "aaaa" searched for "ab"), where a search by first byte
// stops at every byte.
size_t FindBytes(std::string_view haystack, std::string_view needle, size_t from) {
#ifdef __GLIBC__
  if (from >= haystack.size()) return std::string_view::npos;
  const void* found =
      memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
  return found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - haystack.data())
                          : std::string_view::npos;
#else
  return haystack.find(needle, from);
#endif
}

}  // namespace

size_t FindAtCharacterStart(std::string_view haystack, std::string_view needle,
                            size_t from, const CharacterRule& characters) {
  if (from >= haystack.size()) return std::string_view::npos;
  if (needle.empty()) return from;
  if (!characters.MultiByte()) return FindBytes(haystack, needle, from);
  // `boundary` is always a character start; a candidate inside a character
  // moves it to the start after the candidate.
  size_t boundary = from;
  for (size_t p = FindBytes(haystack, needle, boundary); p != std::string_view::npos;
       p = FindBytes(haystack, needle, boundary)) {
    boundary = characters.StartAtOrAfter(haystack.data(), haystack.size(), boundary, p);
    if (boundary == p) return p;
  }
  return std::string_view::npos;
}

size_t FindAtCharacterStart(std::string_view haystack, std::string_view needle,
                            size_t from, const CodePage& codePage) {
  return FindAtCharacterStart(haystack, needle, from, CharacterRule(codePage));
}

void ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                const CharacterRule& characters, std::string& out, LetterCase letterCase) {
  out.clear();
  if (from.empty()) {
    out.assign(text);
    return;
  }
  // Ignoring case, the matches are looked for in folded copies; folding
  // keeps every byte's place, so the text is copied from the original.
  std::string foldedText;
  std::string foldedFrom;
  std::string_view searched = text;
  if (letterCase == LetterCase::Ignore) {
    FoldCase(text, characters, foldedText);
    FoldCase(from, characters, foldedFrom);
    searched = foldedText;
    from = foldedFrom;
  }
  size_t pos = 0;
  for (size_t match = FindAtCharacterStart(searched, from, pos, characters);
       match != std::string_view::npos;
       match = FindAtCharacterStart(searched, from, pos, characters)) {
    out.append(text.substr(pos, match - pos));
    out.append(to);
    pos = match + from.size();
  }
  out.append(text.substr(pos));
}

}  // namespace quillet
