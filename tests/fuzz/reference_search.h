// The character-stepping search, written as plainly as the rule reads, for the
// fuzz targets to hold the engine's faster searches against.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "quillet/code_page.h"

namespace quillet::fuzz {

// One character: a lead byte and the byte after it, or in GB18030 a lead
// byte, a digit, a lead byte and a digit; any other byte alone.
// A lead byte in the last place steps past the end.
inline size_t CharacterStep(std::string_view text, size_t pos, const CodePage& codePage) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(text[pos + k]); };
  const auto digit = [](unsigned char b) { return b >= '0' && b <= '9'; };
  if (!codePage.IsLeadByte(at(0))) return 1;
  if (codePage.HasFourByteCharacters() && text.size() - pos >= 4 && digit(at(1)) &&
      codePage.IsLeadByte(at(2)) && digit(at(3))) {
    return 4;
  }
  return 2;
}

inline bool StartsWithAt(std::string_view text, size_t pos, std::string_view word) {
  return text.size() - pos >= word.size() && text.compare(pos, word.size(), word) == 0;
}

inline char Small(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The same, and when ignoring case, the word is walked a character at a time
// and a one-byte character of it that is a letter matches either case; the
// bytes of longer characters compare exactly.
inline bool StartsWithAt(std::string_view text, size_t pos, std::string_view word,
                         bool ignoreCase, const CodePage& codePage) {
  if (!ignoreCase) return StartsWithAt(text, pos, word);
  if (text.size() - pos < word.size()) return false;
  for (size_t k = 0; k < word.size();) {
    const size_t step = CharacterStep(word, k, codePage);
    if (step == 1) {
      if (Small(text[pos + k]) != Small(word[k])) return false;
    } else {
      for (size_t j = k; j < k + step && j < word.size(); ++j) {
        if (text[pos + j] != word[j]) return false;
      }
    }
    k += step;
  }
  return true;
}

// Walks the character starts from `from` (itself a character start): the first
// position where `word` begins, or npos.
inline size_t ReferenceFind(std::string_view text, std::string_view word, size_t from,
                            const CodePage& codePage, bool ignoreCase = false) {
  for (size_t pos = from; pos < text.size(); pos += CharacterStep(text, pos, codePage)) {
    if (text.size() - pos < word.size()) break;
    if (StartsWithAt(text, pos, word, ignoreCase, codePage)) return pos;
  }
  return std::string_view::npos;
}

// Every match of `from`, found by stepping a character at a time, becomes `to`;
// the walk goes on right after the matched bytes.
inline std::string ReferenceReplaceAll(std::string_view text, std::string_view from,
                                       std::string_view to, const CodePage& codePage,
                                       bool ignoreCase = false) {
  if (from.empty()) return std::string(text);
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    if (StartsWithAt(text, pos, from, ignoreCase, codePage)) {
      out.append(to);
      pos += from.size();
    } else {
      const size_t step = CharacterStep(text, pos, codePage);
      out.append(text.substr(pos, step));
      pos += step;
    }
  }
  return out;
}

}  // namespace quillet::fuzz
