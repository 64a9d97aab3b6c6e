// The word filter on arbitrary word lists and lines. Input: code page, the
// word list (up to 15 bytes), then the line.
//
// Properties: the words and the verdict agree with a reference that cuts the
// list and looks for each word by walking the line from its start, a step of
// 2 from a lead byte and of 1 from any other byte, comparing at each stop.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "reference_search.h"
#include "word_filter.h"

namespace {

using quillet::CodePage;
using quillet::fuzz::FuzzInput;
using quillet::fuzz::ReferenceFind;

std::vector<std::string> ReferenceWords(std::string rest, const CodePage& codePage) {
  std::vector<std::string> words;
  for (size_t p = ReferenceFind(rest, ";;", 0, codePage); p != std::string::npos && p > 0;
       p = ReferenceFind(rest, ";;", 0, codePage)) {
    words.push_back(rest.substr(0, p));
    rest.erase(0, p + 2);
  }
  words.push_back(rest);
  return words;
}

bool ReferenceContains(const std::string& line, const std::string& word,
                       const CodePage& codePage) {
  // An empty line offers no position to walk, except under a single-byte code page.
  if (line.empty()) return word.empty() && !codePage.IsDoubleByte();
  return ReferenceFind(line, word, 0, codePage) != std::string::npos;
}

bool ReferenceMatches(const std::string& line, const std::string& filterWords,
                      const CodePage& codePage) {
  for (const std::string& word : ReferenceWords(filterWords, codePage)) {
    if (ReferenceContains(line, word, codePage)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const CodePage codePage = input.PickCodePage();
  const std::string filterWords = input.ShortText();
  const std::string line = input.Rest();

  FUZZ_CHECK(quillet::SplitFilterWords(filterWords, codePage) ==
             ReferenceWords(filterWords, codePage));
  const bool expected = ReferenceMatches(line, filterWords, codePage);
  FUZZ_CHECK(quillet::LineMatchesFilter(line, filterWords, codePage) == expected);
  FUZZ_CHECK(quillet::WordFilter(filterWords, codePage).Matches(line) == expected);
  return 0;
}
