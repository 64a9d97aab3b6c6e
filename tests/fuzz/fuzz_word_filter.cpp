// The word filter on arbitrary word lists and lines. Input: code page, the
// word list (up to 15 bytes), then the line.
//
// Properties: the words and the verdict agree with a reference that cuts the
// list and looks for each word by walking the line from its start one
// character at a time (1, 2 or, in GB18030, 4 bytes), comparing at each stop.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "reference_filter.h"
#include "word_filter.h"

namespace {

using quillet::CodePage;
using quillet::fuzz::FuzzInput;
using quillet::fuzz::ReferenceMatches;
using quillet::fuzz::ReferenceWords;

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
