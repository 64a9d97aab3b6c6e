// Looks for many words at once in text, accepting a match only where it
// starts a character: the search behind the word filter.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "quillet/code_page.h"
#include "text/character_rule.h"
#include "search/word_automaton.h"
#include "search/word_scanner.h"

namespace quillet {

// How the candidates are found. A few words are fastest with the vector scan
// of their first and last bytes; many words with the automaton, whose cost
// does not grow with their number. Automatic picks by the number of words;
// the others are for tests and measurements.
enum class WordSearchMethod { Automatic, FirstBytes, Automaton };

class WordSearch {
 public:
  // Empty words are left out: the caller decides what an empty word means.
  // Ignoring case, the ASCII letters that start a character of a word match
  // either case, at letters that start a character of the text. `level`
  // bounds the vector forms of the first-bytes scan.
  WordSearch(std::vector<std::string> words, const CodePage& codePage,
             WordSearchMethod method = WordSearchMethod::Automatic,
             LetterCase letterCase = LetterCase::Exact, SimdLevel level = ProcessorSimdLevel());

  // Looks in [data + from, data + size), whose character starts are walked
  // from `from` (itself a character start). Returns the start of a match of
  // some word at a character start, such that no other match at a character
  // start ends before the position returned; size when there is none. A
  // match must end within size.
  //
  // The cost is linear in size - from, plus the matches looked at, however
  // many candidates are turned down for not starting a character.
  size_t Find(const char* data, size_t size, size_t from) const;

  // The length of the longest word.
  size_t longest() const { return longest_; }

 private:
  // Ignoring case, whether one of the words that the automaton's word
  // `first` stands for (the same bytes with all letters small) is at `pos`.
  bool FoldedWordAt(const char* data, size_t pos, uint32_t first) const;

  CharacterRule characters_;
  bool ignoreCase_ = false;
  std::vector<FoldedWord> folded_;
  std::vector<std::vector<uint32_t>> sameSmall_;  // by word: the words alike in small letters
  size_t longest_ = 0;
  bool none_ = true;
  std::optional<WordScanner> scanner_;
  std::optional<WordAutomaton> automaton_;
};

}  // namespace quillet
