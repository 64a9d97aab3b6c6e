// The word filter written step by step from its rules: the list cut at ";;"
// from the left, each word looked for by walking the line a character at a
// time, for the fuzz targets to hold the engine against.
#pragma once

#include <string>
#include <vector>

#include "quillet/code_page.h"
#include "reference_search.h"

namespace quillet::fuzz {

inline std::vector<std::string> ReferenceWords(std::string rest, const CodePage& codePage) {
  std::vector<std::string> words;
  for (size_t p = ReferenceFind(rest, ";;", 0, codePage); p != std::string::npos && p > 0;
       p = ReferenceFind(rest, ";;", 0, codePage)) {
    words.push_back(rest.substr(0, p));
    rest.erase(0, p + 2);
  }
  words.push_back(rest);
  return words;
}

inline bool ReferenceContains(const std::string& line, const std::string& word,
                       const CodePage& codePage, bool ignoreCase = false) {
  // An empty line offers no position to walk, except under a single-byte code page.
  if (line.empty()) return word.empty() && !codePage.IsDoubleByte();
  return ReferenceFind(line, word, 0, codePage, ignoreCase) != std::string::npos;
}

inline bool ReferenceMatches(const std::string& line, const std::vector<std::string>& words,
                             const CodePage& codePage, bool ignoreCase = false) {
  for (const std::string& word : words) {
    if (ReferenceContains(line, word, codePage, ignoreCase)) return true;
  }
  return false;
}

// The same with the words as the dialog's field holds them.
inline bool ReferenceMatches(const std::string& line, const std::string& filterWords,
                             const CodePage& codePage, bool ignoreCase = false) {
  return ReferenceMatches(line, ReferenceWords(filterWords, codePage), codePage, ignoreCase);
}

}  // namespace quillet::fuzz
