// Matching that ignores the case of ASCII letters, and only of those that
// start a character: the bytes of a double-byte or four-byte character (a
// GBK trail byte may equal an ASCII letter) always compare exactly.
//
// Folding keeps every byte's place and never changes which bytes start a
// character (a letter is no lead byte and no digit), so a match in a folded
// text is a match at the same place in the text as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/character_rule.h"

namespace quillet {

enum class LetterCase { Exact, Ignore };

inline bool IsAsciiUpper(unsigned char byte) { return byte >= 'A' && byte <= 'Z'; }
inline bool IsAsciiLetter(unsigned char byte) { return IsAsciiUpper(static_cast<unsigned char>(byte & ~0x20)); }
inline char ToAsciiLower(char byte) {
  return IsAsciiUpper(static_cast<unsigned char>(byte)) ? static_cast<char>(byte | 0x20) : byte;
}

// `text` with every capital ASCII letter that starts a character (walked
// from the text's first byte) made small, written to `out`.
void FoldCase(std::string_view text, const CharacterRule& characters, std::string& out);
std::string FoldCase(std::string_view text, const CharacterRule& characters);

// A word ready for comparing without regard to letter case: its bytes
// folded, and where each small letter starts a character of the word.
struct FoldedWord {
  std::string bytes;
  std::string foldable;  // 1 where bytes[k] is a letter that starts a character, else 0

  // Whether the word's bytes stand at `data` (at least bytes.size() bytes),
  // given that `data` starts a character.
  bool MatchesAt(const char* data) const {
    for (size_t k = 0; k < bytes.size(); ++k) {
      const char byte = foldable[k] != 0 ? static_cast<char>(data[k] | 0x20) : data[k];
      if (byte != bytes[k]) return false;
    }
    return true;
  }
};

FoldedWord FoldWord(std::string_view word, const CharacterRule& characters);

}  // namespace quillet
