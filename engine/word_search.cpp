/*
 * Finds the first occurrence of any of several words in a byte range. At construction it picks
 * either the first-byte scanner or the Aho-Corasick automaton. Under a double-byte code page, each
 * candidate is checked with a CharacterStartWalk so that only matches beginning at a character
 * start count.
 */
#include "word_search.h"

#include <algorithm>
#include <utility>

#include "character_start_walk.h"

namespace quillet {
namespace {

// Up to this many words, the vector scan beats the automaton.
constexpr size_t FIRST_BYTE_WORDS = 8;

}  // namespace

WordSearch::WordSearch(std::vector<std::string> words, const CodePage& codePage,
                       WordSearchMethod method)
    : codePage_(codePage) {
  // Empty words are dropped first; when none are left, none_ makes Find return size at once.
  words.erase(std::remove_if(words.begin(), words.end(),
                             [](const std::string& word) { return word.empty(); }),
              words.end());
  none_ = words.empty();
  for (const std::string& word : words) longest_ = std::max(longest_, word.size());
  // Counted after the empty words are gone: 8 words use the scanner, 9 use the automaton.
  if (method == WordSearchMethod::Automatic) {
    method = words.size() <= FIRST_BYTE_WORDS ? WordSearchMethod::FirstBytes
                                              : WordSearchMethod::Automaton;
  }
  if (method == WordSearchMethod::FirstBytes) {
    scanner_.emplace(std::move(words));
  } else {
    automaton_.emplace(words);
  }
}

size_t WordSearch::Find(const char* data, size_t size, size_t from) const {
  // size stands for "not found", also when from is at or past the end.
  if (none_ || from >= size) return size;
  if (automaton_) {
    if (!codePage_.IsDoubleByte()) {
      // Every byte starts a character, so the first match reported (the one ending first) is
      // taken.
      return automaton_->Find(data, size, from, [](size_t) { return true; });
    }
    // The automaton may ask about starts up to longest_ bytes behind the byte it has reached, so
    // the walk is given that bound.
    CharacterStartWalk walk(data, size, from, codePage_, longest_);
    return automaton_->Find(data, size, from, [&walk](size_t start) { return walk.IsStart(start); });
  }
  if (!codePage_.IsDoubleByte()) return scanner_->Find(data, size, from);
  CharacterStartWalk walk(data, size, from, codePage_, 1);
  // The scanner's matches only move forward, so the walk needs a bound of 1. A match inside a
  // character is passed over by searching again from the next byte.
  for (size_t match = scanner_->Find(data, size, from); match < size;
       match = scanner_->Find(data, size, match + 1)) {
    if (walk.IsStart(match)) return match;
  }
  return size;
}

}  // namespace quillet
