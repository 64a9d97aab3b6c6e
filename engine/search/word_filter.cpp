#include "search/word_filter.h"

#include <algorithm>

#include "edits/line_edit.h"

namespace quillet {

std::vector<std::string> SplitFilterWords(std::string_view filterWords,
                                          const CodePage& codePage) {
  std::vector<std::string> words;
  std::string_view rest = filterWords;
  size_t separator = FindAtCharacterStart(rest, FILTER_WORD_SEPARATOR, 0, codePage);
  while (separator != std::string_view::npos && separator > 0) {
    words.emplace_back(rest.substr(0, separator));
    rest.remove_prefix(separator + FILTER_WORD_SEPARATOR.size());
    separator = FindAtCharacterStart(rest, FILTER_WORD_SEPARATOR, 0, codePage);
  }
  words.emplace_back(rest);
  return words;
}

WordFilter::WordFilter(std::string_view filterWords, const CodePage& codePage,
                       WordSearchMethod method, LetterCase letterCase)
    : words_(SplitFilterWords(filterWords, codePage)),
      codePage_(codePage),
      emptyWord_(std::any_of(words_.begin(), words_.end(),
                             [](const std::string& word) { return word.empty(); })),
      search_(words_, codePage, method, letterCase) {}

bool WordFilter::Matches(std::string_view line) const {
  // The empty word is found at the first position, and under a single-byte
  // code page even an empty line offers one.
  if (emptyWord_ && (!line.empty() || !codePage_.IsDoubleByte())) return true;
  return search_.Find(line.data(), line.size(), 0) != line.size();
}

std::optional<WordFilter> FilterOf(const FilterOption& option, const CodePage& codePage) {
  if (!option.on) return std::nullopt;
  return std::make_optional<WordFilter>(option.words, codePage, WordSearchMethod::Automatic,
                                        option.ignoreCase ? LetterCase::Ignore : LetterCase::Exact);
}

bool LineMatchesFilter(std::string_view line, std::string_view filterWords,
                       const CodePage& codePage, LetterCase letterCase) {
  return WordFilter(filterWords, codePage, WordSearchMethod::Automatic, letterCase).Matches(line);
}

}  // namespace quillet
