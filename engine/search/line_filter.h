// The run's filter as its option sets it: the literal words (WordFilter) or
// regular expressions, and whether the answer is inverted.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "quillet/code_page.h"
#include "quillet/line_options.h"
#include "search/branch_prefilter.h"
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

  // For a filter of one regular expression, not inverted, a block of lines may be
  // searched at once, with the expression compiled so that ^ matches after each LF.
  // Every line that Keeps passes holds a match of it, at the same place; a match may
  // also show in a line that Keeps rejects (one that spans a line end, or takes a
  // CR), so each line it points to is asked again.
  bool SearchesLines() const { return !lineBranches_.empty(); }

  // With SearchesLines: the start of the first match at or after `from` in a block of
  // complete lines (ending in LF), for a block whose search began with StartBlock;
  // `size` when there is none. The branches of a pattern's top-level | are searched
  // apart, as the library finds a lone branch's first bytes much faster.
  void StartBlock() const;
  size_t NextInLines(const char* data, size_t size, size_t from) const;

 private:
  std::optional<WordFilter> words_;
  std::vector<RegexSearch> regexes_;
  std::vector<RegexSearch> lineBranches_;
  // By branch: where one is found, its lines are picked by it and not by the library.
  std::vector<std::optional<BranchPrefilter>> prefilters_;
  static constexpr size_t NOT_SEARCHED = SIZE_MAX;
  mutable std::vector<size_t> branchNext_;  // each branch's next match in the block
  bool invert_;
  mutable RegexMatch match_;
};

// The run's filter; none when the filter is off.
std::optional<LineFilter> LineFilterOf(const FilterOption& option, const CodePage& codePage);

}  // namespace quillet
