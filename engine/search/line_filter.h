// The run's filter as its option sets it: the literal words (WordFilter) or
// regular expressions, and whether the answer is inverted.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "quillet/code_page.h"
#include "quillet/line_options.h"
#include "search/regex_search.h"
#include "search/word_filter.h"

namespace quillet {

class LineFilter {
 public:
  // Each regular expression is compiled here, so each filter (each part of a
  // run in parts) searches with objects of its own. A pattern that does not
  // compile matches nothing; runs check their patterns first
  // (FindPatternProblem).
  LineFilter(const FilterOption& option, const CodePage& codePage);

  // Whether `line` (its final LF included) is kept.
  bool Keeps(std::string_view line) const;

  // The literal words' filter when the option keeps the lines it matches as
  // they are (no regular expressions, not inverted), for the block forms;
  // null otherwise.
  const WordFilter* PlainWords() const { return invert_ || !words_ ? nullptr : &*words_; }
  // The literal words' filter, inverted or not; null for regular expressions.
  const WordFilter* Words() const { return words_ ? &*words_ : nullptr; }
  bool Inverted() const { return invert_; }

  // Whether one of the patterns matches the line text `content` (no line end).
  bool RegexMatches(std::string_view content) const;

 private:
  std::optional<WordFilter> words_;
  std::vector<RegexSearch> regexes_;
  bool invert_;
  mutable RegexMatch match_;
};

// The run's filter; none when the filter is off.
std::optional<LineFilter> LineFilterOf(const FilterOption& option, const CodePage& codePage);

}  // namespace quillet
