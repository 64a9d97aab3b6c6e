/*
 * Lowers ASCII capitals that start a character, walking characters with the rule so that bytes
 * inside multi-byte characters stay exact. FoldWord also marks those letters so that
 * FoldedWord::MatchesAt can fold the text's bytes at the same places.
 */
#include "text/case_fold.h"

namespace quillet {

void FoldCase(std::string_view text, const CharacterRule& characters, std::string& out) {
  out.assign(text);
  // Without multi-byte characters every byte starts one, so no walk is needed.
  if (!characters.MultiByte()) {
    for (char& byte : out) byte = ToAsciiLower(byte);
    return;
  }
  for (size_t pos = 0; pos < out.size();) {
    const size_t length = characters.Length(out.data() + pos, out.size() - pos);
    if (length == 1) out[pos] = ToAsciiLower(out[pos]);
    pos += length;
  }
}

std::string FoldCase(std::string_view text, const CharacterRule& characters) {
  std::string out;
  FoldCase(text, characters, out);
  return out;
}

FoldedWord FoldWord(std::string_view word, const CharacterRule& characters) {
  FoldedWord folded;
  folded.bytes.assign(word);
  folded.foldable.assign(word.size(), 0);
  for (size_t pos = 0; pos < word.size();) {
    const size_t length = characters.Length(word.data() + pos, word.size() - pos);
    // Letters of either case are marked, so MatchesAt folds a text byte whichever case it has.
    if (IsAsciiLetter(static_cast<unsigned char>(word[pos]))) {
      folded.bytes[pos] = ToAsciiLower(word[pos]);
      folded.foldable[pos] = 1;
    }
    pos += length;
  }
  return folded;
}

}  // namespace quillet
