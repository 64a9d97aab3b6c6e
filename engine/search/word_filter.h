// The word filter: a line passes when it contains at least one filter word.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/code_page.h"
#include "quillet/line_options.h"
#include "search/word_search.h"

namespace quillet {

// True when `line` (its final LF included) contains one of the words, a word
// matching only from a character start of the line. The empty word is found
// in any line with at least one byte, and in an empty line only under a
// single-byte code page.
// Ignoring case, the ASCII letters that start a character match either case.
bool LineMatchesFilter(std::string_view line, const std::vector<std::string>& words,
                       const CodePage& codePage, LetterCase letterCase = LetterCase::Exact);

class WordFilter;

// The run's filter as its option sets it; none when the filter is off.
std::optional<WordFilter> FilterOf(const FilterOption& option, const CodePage& codePage);

// The filter with its words cut once, for testing many lines: all the words
// are looked for together, in one pass over the line.
class WordFilter {
 public:
  WordFilter(std::vector<std::string> words, const CodePage& codePage,
             WordSearchMethod method = WordSearchMethod::Automatic,
             LetterCase letterCase = LetterCase::Exact);
  bool Matches(std::string_view line) const;

  // The words, in their order.
  const std::vector<std::string>& words() const { return words_; }
  // The search for the non-empty words.
  const WordSearch& search() const { return search_; }
  // Whether one of the words is empty.
  bool HasEmptyWord() const { return emptyWord_; }

 private:
  std::vector<std::string> words_;
  CodePage codePage_;
  bool emptyWord_;
  WordSearch search_;
};

}  // namespace quillet
