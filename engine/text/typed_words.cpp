/*
 * Splits typed filter text into words at FILTER_WORD_SEPARATOR, matched only where a character of
 * the code page starts.
 */
#include "quillet/typed_words.h"

namespace quillet {

std::vector<std::string> SplitFilterWords(std::string_view typed, const CodePage& codePage) {
  std::vector<std::string> words;
  std::string_view rest = typed;
  size_t separator = FindAtCharacterStart(rest, FILTER_WORD_SEPARATOR, 0, codePage);
  // The first empty word stops the split: the rest, separator included, becomes the last word, and
  // empty input yields one empty word.
  while (separator != std::string_view::npos && separator > 0) {
    words.emplace_back(rest.substr(0, separator));
    rest.remove_prefix(separator + FILTER_WORD_SEPARATOR.size());
    separator = FindAtCharacterStart(rest, FILTER_WORD_SEPARATOR, 0, codePage);
  }
  words.emplace_back(rest);
  return words;
}

}  // namespace quillet
