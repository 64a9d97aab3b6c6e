/*
 * Builds a line filter from a list of words. The constructor keeps the words, notes whether any of
 * them is empty, and hands them all to one WordSearch. Matches answers from that flag when it can,
 * and otherwise from a single search pass over the line. FilterOf and LineMatchesFilter both go
 * through this class; the latter builds a new filter on every call.
 */
#include "search/word_filter.h"

#include <algorithm>

#include <utility>

namespace quillet {

// Members are set up in declaration order, so emptyWord_ and search_ both read the words already
// moved into words_.
WordFilter::WordFilter(std::vector<std::string> words, const CodePage& codePage,
                       WordSearchMethod method, LetterCase letterCase)
    : words_(std::move(words)),
      codePage_(codePage),
      emptyWord_(std::any_of(words_.begin(), words_.end(),
                             [](const std::string& word) { return word.empty(); })),
      search_(words_, codePage, method, letterCase) {}

bool WordFilter::Matches(std::string_view line) const {
  // The empty word is found at the first position, and under a single-byte
  // code page even an empty line offers one.
  if (emptyWord_ && (!line.empty() || !codePage_.IsDoubleByte())) return true;
  // Any result short of the line's size counts as a match.
  return search_.Find(line.data(), line.size(), 0) != line.size();
}

std::optional<WordFilter> FilterOf(const FilterOption& option, const CodePage& codePage) {
  // With the filter off there is no filter, and the caller tests no lines.
  if (!option.on) return std::nullopt;
  return std::make_optional<WordFilter>(option.words, codePage, WordSearchMethod::Automatic,
                                        option.ignoreCase ? LetterCase::Ignore : LetterCase::Exact);
}

bool LineMatchesFilter(std::string_view line, const std::vector<std::string>& words,
                       const CodePage& codePage, LetterCase letterCase) {
  // Copies the words and builds the search on every call; for many lines, build one WordFilter and
  // reuse it.
  return WordFilter(words, codePage, WordSearchMethod::Automatic, letterCase).Matches(line);
}

}  // namespace quillet
