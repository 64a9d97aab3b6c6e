// The word filter: a line passes when it contains at least one filter word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "code_page.h"

namespace quillet {

constexpr std::string_view FILTER_WORD_SEPARATOR = ";;";

// Cuts `filterWords` into words at ";;" from the left; the cutting stops at a
// separator that stands at the very start of what is left, which then forms
// the last word with everything after it. The first ";;" is looked for at
// character starts only.
std::vector<std::string> SplitFilterWords(std::string_view filterWords,
                                          const CodePage& codePage);

// True when `line` (its final LF included) contains one of the words, a word
// matching only from a character start of the line. The empty word is found
// in any line with at least one byte, and in an empty line only under a
// single-byte code page.
bool LineMatchesFilter(std::string_view line, std::string_view filterWords,
                       const CodePage& codePage);

// The filter with its words cut once, for testing many lines.
class WordFilter {
 public:
  WordFilter(std::string_view filterWords, const CodePage& codePage);
  bool Matches(std::string_view line) const;

 private:
  bool Contains(std::string_view line, std::string_view word) const;

  std::vector<std::string> words_;
  CodePage codePage_;
};

}  // namespace quillet
