// The word filter on arbitrary word lists and lines. Input: code page (GB18030
// among them), whether letter case is ignored, the word list, then the line. The list is one text of up to
// 15 bytes, or, when its first byte is 0xC0 or more, up to 255 such texts
// joined by ";;", so that the automaton for many words is reached too.
//
// Properties: the words and the verdict agree with a reference that cuts the
// list and looks for each word by walking the line from its start one
// character at a time (CharacterStep), comparing at each stop,
// whichever way the candidates are found; and the word search returns a match
// at a character start such that no other one ends before it, with the
// first-bytes scan at every vector level the processor runs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "reference_filter.h"
#include "simd/simd_level.h"
#include "quillet/typed_words.h"
#include "search/word_filter.h"

namespace {

using quillet::CodePage;
using quillet::WordSearchMethod;
using namespace quillet::fuzz;

std::string WordList(FuzzInput& input) {
  const uint8_t selector = input.Byte();
  if (selector < 0xC0) return input.Text(selector % 16);
  std::string list;
  const size_t count = input.Byte();
  for (size_t k = 0; k < count; ++k) {
    if (k > 0) list += ";;";
    list += input.ShortText();
  }
  return list;
}

// Checks a search result against every match at a character start: it must
// be the start of one, and none may end at or before it.
void CheckFound(size_t found, const std::string& line, const std::vector<std::string>& words,
                const CodePage& codePage, bool ignoreCase) {
  bool isMatch = false;
  bool any = false;
  for (size_t pos = 0; pos < line.size(); pos += CharacterStep(line, pos, codePage)) {
    for (const std::string& word : words) {
      if (word.empty() || !StartsWithAt(line, pos, word, ignoreCase, codePage)) continue;
      any = true;
      if (pos == found) isMatch = true;
      FUZZ_CHECK(pos + word.size() > found);
    }
  }
  FUZZ_CHECK(any ? isMatch : found == line.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const CodePage codePage = input.PickSearchCodePage();
  const bool ignoreCase = (input.Byte() & 1) != 0;
  const quillet::LetterCase letterCase = ignoreCase ? quillet::LetterCase::Ignore : quillet::LetterCase::Exact;
  const std::string filterWords = WordList(input);
  const std::string line = input.Rest();

  const std::vector<std::string> words = ReferenceWords(filterWords, codePage);
  FUZZ_CHECK(quillet::SplitFilterWords(filterWords, codePage) == words);
  const bool expected = ReferenceMatches(line, filterWords, codePage, ignoreCase);
  FUZZ_CHECK(quillet::LineMatchesFilter(line, words, codePage, letterCase) == expected);
  for (const WordSearchMethod method :
       {WordSearchMethod::FirstBytes, WordSearchMethod::Automaton}) {
    const quillet::WordFilter filter(words, codePage, method, letterCase);
    FUZZ_CHECK(filter.Matches(line) == expected);
    CheckFound(filter.search().Find(line.data(), line.size(), 0), line, words, codePage, ignoreCase);
  }
  for (const quillet::SimdLevel level : quillet::RunnableSimdLevels()) {
    const quillet::WordSearch search(words, codePage, WordSearchMethod::FirstBytes, letterCase, level);
    CheckFound(search.Find(line.data(), line.size(), 0), line, words, codePage, ignoreCase);
  }
  return 0;
}
