/*
 * Finds many words at once in text, keeping only matches that start a character. The constructor
 * drops empty words and picks either a vector scan of first bytes (few words) or an automaton
 * (many words). When case is ignored and the automaton is used, it also groups the words that are
 * alike once their ASCII letters are made small. Find asks the chosen engine for candidates and,
 * for a multibyte code page only, checks each against a CharacterStartWalk. With the automaton and
 * case ignored, Find also checks the folded forms of the candidate's group through FoldedWordAt.
 */
#include "search/word_search.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "text/character_start_walk.h"

namespace quillet {
namespace {

// Up to this many words, the vector scan beats the automaton.
constexpr size_t FIRST_BYTE_WORDS = 8;

}  // namespace

WordSearch::WordSearch(std::vector<std::string> words, const CodePage& codePage,
                       WordSearchMethod method, LetterCase letterCase, SimdLevel level)
    : characters_(codePage), ignoreCase_(letterCase == LetterCase::Ignore) {
  words.erase(std::remove_if(words.begin(), words.end(),
                             [](const std::string& word) { return word.empty(); }),
              words.end());
  none_ = words.empty();
  for (const std::string& word : words) longest_ = std::max(longest_, word.size());
  if (method == WordSearchMethod::Automatic) {
    // With 8 words the first-bytes scan is used; with 9 the automaton is.
    method = words.size() <= FIRST_BYTE_WORDS ? WordSearchMethod::FirstBytes
                                              : WordSearchMethod::Automaton;
  }
  if (method == WordSearchMethod::FirstBytes) {
    scanner_.emplace(std::move(words), letterCase, codePage, level);
    return;
  }
  automaton_.emplace(words, letterCase);
  if (!ignoreCase_) return;
  // The automaton names the first of the words that are alike in small
  // letters; each of them is then compared with the letter case rule.
  std::unordered_map<std::string, uint32_t> firstAlike;
  sameSmall_.resize(words.size());
  for (uint32_t w = 0; w < words.size(); ++w) {
    folded_.push_back(FoldWord(words[w], characters_));
    std::string small = words[w];
    for (char& c : small) c = ToAsciiLower(c);
    // emplace keeps the index of the first word with a given small form. For example, "Cat" at 0
    // and "cAT" at 2 both get 0, so sameSmall_[0] becomes {0, 2}.
    const uint32_t first = firstAlike.emplace(std::move(small), w).first->second;
    sameSmall_[first].push_back(w);
  }
}

bool WordSearch::FoldedWordAt(const char* data, size_t pos, uint32_t first) const {
  for (const uint32_t w : sameSmall_[first]) {
    if (folded_[w].MatchesAt(data + pos)) return true;
  }
  return false;
}

size_t WordSearch::Find(const char* data, size_t size, size_t from) const {
  if (none_ || from >= size) return size;
  if (automaton_) {
    if (!characters_.MultiByte()) {
      // With a single-byte code page every byte starts a character, so every candidate is
      // accepted.
      return automaton_->Find(data, size, from, [](size_t) { return true; });
    }
    CharacterStartWalk walk(data, size, from, characters_, longest_);
    if (ignoreCase_) {
      return automaton_->Find(data, size, from, [&](size_t start, uint32_t word) {
        return walk.IsStart(start) && FoldedWordAt(data, start, word);
      });
    }
    return automaton_->Find(data, size, from, [&walk](size_t start) { return walk.IsStart(start); });
  }
  if (!characters_.MultiByte()) return scanner_->Find(data, size, from);
  CharacterStartWalk walk(data, size, from, characters_, 1);
  // A rejected candidate restarts the scan one byte past it. The scanner gives size when nothing
  // is left, which ends the loop.
  for (size_t match = scanner_->Find(data, size, from); match < size;
       match = scanner_->Find(data, size, match + 1)) {
    if (walk.IsStart(match)) return match;
  }
  return size;
}

}  // namespace quillet
