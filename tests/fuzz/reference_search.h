// The character-stepping search, written as plainly as the rule reads, for the
// fuzz targets to hold the engine's faster searches against.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "quillet/code_page.h"

namespace quillet::fuzz {

// In UTF-8, the length of the well-formed sequence at `pos` (checked against the
// published table of well-formed byte sequences), or 1 for a byte that starts none.
inline size_t Utf8Step(std::string_view text, size_t pos) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(text[pos + k]); };
  const size_t left = text.size() - pos;
  const auto in = [&](size_t k, int low, int high) { return k < left && at(k) >= low && at(k) <= high; };
  const unsigned char b = at(0);
  if (b <= 0x7F) return 1;
  if (b >= 0xC2 && b <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 1;
  if (b == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 1;
  if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
    return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 1;
  }
  if (b == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 1;
  if (b == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 1;
  if (b >= 0xF1 && b <= 0xF3) {
    return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 1;
  }
  if (b == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 1;
  return 1;
}

// One character: a lead byte and the byte after it, or in GB18030 a lead
// byte, a digit, a lead byte and a digit, or in EUC-JP 8F and two bytes A1-FE;
// in UTF-8 a well-formed sequence; any other byte alone.
// A lead byte in the last place steps past the end.
inline size_t CharacterStep(std::string_view text, size_t pos, const CodePage& codePage) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(text[pos + k]); };
  const auto digit = [](unsigned char b) { return b >= '0' && b <= '9'; };
  if (codePage.Form() == CharacterForm::Utf8) return Utf8Step(text, pos);
  if (!codePage.IsLeadByte(at(0))) return 1;
  if (codePage.Form() == CharacterForm::EucJp && at(0) == 0x8F && text.size() - pos >= 3 &&
      at(1) >= 0xA1 && at(1) <= 0xFE && at(2) >= 0xA1 && at(2) <= 0xFE) {
    return 3;
  }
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
