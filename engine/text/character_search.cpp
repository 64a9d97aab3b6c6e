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
                            size_t from, const CodePage& codePage) {
  if (from >= haystack.size()) return std::string_view::npos;
  if (needle.empty()) return from;
  if (!codePage.IsDoubleByte()) return FindBytes(haystack, needle, from);
  if (codePage.HasFourByteCharacters()) {
    // Which bytes start a four-byte character cannot be told from behind, so
    // the character starts are walked forward to each candidate.
    size_t start = from;
    for (size_t p = FindBytes(haystack, needle, from); p != std::string_view::npos;
         p = FindBytes(haystack, needle, start)) {
      while (start < p) {
        start += codePage.CharacterLength(haystack.data() + start, haystack.size() - start);
      }
      if (start == p) return p;
    }
    return std::string_view::npos;
  }

  // `boundary` is always a character start. A byte position p after it is a
  // character start when the run of lead bytes just before p, going back no
  // further than `boundary`, has even length: the byte before that run ends a
  // character, and each lead byte in the run starts a two-byte character.
  size_t boundary = from;
  for (size_t p = FindBytes(haystack, needle, boundary); p != std::string_view::npos;
       p = FindBytes(haystack, needle, boundary)) {
    size_t runStart = p;
    while (runStart > boundary &&
           codePage.IsLeadByte(static_cast<unsigned char>(haystack[runStart - 1]))) {
      --runStart;
    }
    if ((p - runStart) % 2 == 0) return p;
    boundary = p + 1;  // p is a trail byte, so the next character starts after it
  }
  return std::string_view::npos;
}

void ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                const CodePage& codePage, std::string& out, LetterCase letterCase) {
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
    FoldCase(text, codePage, foldedText);
    FoldCase(from, codePage, foldedFrom);
    searched = foldedText;
    from = foldedFrom;
  }
  size_t pos = 0;
  for (size_t match = FindAtCharacterStart(searched, from, pos, codePage);
       match != std::string_view::npos;
       match = FindAtCharacterStart(searched, from, pos, codePage)) {
    out.append(text.substr(pos, match - pos));
    out.append(to);
    pos = match + from.size();
  }
  out.append(text.substr(pos));
}

}  // namespace quillet
