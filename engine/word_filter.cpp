/*
 * Cuts a filter text into words at ";;" and tests lines against them: a line passes when any word
 * is found at a character start of it. WordFilter cuts the words once when built and keeps the
 * code page, and Matches tries the words in order, stopping at the first one found.
 * LineMatchesFilter builds a fresh filter for a single line.
 */
#include "word_filter.h"

#include "line_edit.h"

namespace quillet {

std::vector<std::string> SplitFilterWords(std::string_view filterWords,
                                          const CodePage& codePage) {
  std::vector<std::string> words;
  std::string_view rest = filterWords;
  size_t separator = FindAtCharacterStart(rest, FILTER_WORD_SEPARATOR, 0, codePage);
  // A separator at position 0 of what is left ends the cutting. For "a;;;;b" the first ";;" is at
  // 1, giving "a"; the rest ";;b" has its separator at 0, so ";;b" becomes the last word.
  while (separator != std::string_view::npos && separator > 0) {
    words.emplace_back(rest.substr(0, separator));
    rest.remove_prefix(separator + FILTER_WORD_SEPARATOR.size());
    separator = FindAtCharacterStart(rest, FILTER_WORD_SEPARATOR, 0, codePage);
  }
  // Whatever is left always becomes a word: an empty filter text gives one empty word, and "a;;"
  // gives "a" and "".
  words.emplace_back(rest);
  return words;
}

WordFilter::WordFilter(std::string_view filterWords, const CodePage& codePage)
    : words_(SplitFilterWords(filterWords, codePage)), codePage_(codePage) {}

bool WordFilter::Matches(std::string_view line) const {
  for (const std::string& word : words_) {
    if (Contains(line, word)) return true;
  }
  return false;
}

bool WordFilter::Contains(std::string_view line, std::string_view word) const {
  // Under a single-byte code page even an empty line offers one position.
  if (word.empty() && line.empty()) return !codePage_.IsDoubleByte();
  return FindAtCharacterStart(line, word, 0, codePage_) != std::string_view::npos;
}

bool LineMatchesFilter(std::string_view line, std::string_view filterWords,
                       const CodePage& codePage) {
  // The words are cut again on every call; many lines should share one WordFilter.
  return WordFilter(filterWords, codePage).Matches(line);
}

}  // namespace quillet
