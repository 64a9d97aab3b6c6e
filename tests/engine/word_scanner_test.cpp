#include "search/word_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace quillet {
namespace {

// The positions where a word starts, tried one byte at a time; after each
// match the search goes on `step` bytes further.
std::vector<size_t> PlainMatches(const std::vector<std::string>& words, const std::string& data,
                                 size_t step, LetterCase letterCase) {
  const auto fold = [&](char c) { return letterCase == LetterCase::Ignore ? ToAsciiLower(c) : c; };
  std::vector<size_t> found;
  for (size_t pos = 0; pos < data.size();) {
    const bool match = std::any_of(words.begin(), words.end(), [&](const std::string& word) {
      if (word.size() > data.size() - pos) return false;
      for (size_t k = 0; k < word.size(); ++k) {
        if (fold(data[pos + k]) != fold(word[k])) return false;
      }
      return true;
    });
    if (!match) {
      ++pos;
      continue;
    }
    found.push_back(pos);
    pos += step;
  }
  return found;
}

// Candidates are found for 64 positions per word of bits, 16, 32 or 64 at a
// time; the walker finds them in chunks of 1, 2, 4 ... 32 words from where a
// search starts and keeps them between calls, while a single search takes
// the first match of each word of bits. Matches on both sides of the 16-, 32-
// and 64-byte edges and of the chunk edges (64, 192, 448 ... from the
// start), straddling them, several in one word, at the very end of the data
// and in data too short for a word of bits must all come out, in order,
// whether the search goes on one byte or a word after each match, at every
// level, with one word or several, exact or ignoring case, and with more
// words than the vector forms take.
TEST(WordScanner, FindsEveryMatchAcrossAndWithinWindowsAtEveryLevel) {
  const auto placed = [](size_t size, std::vector<std::pair<size_t, std::string>> pieces) {
    std::string data(size, '.');
    for (const auto& [at, text] : pieces) data.replace(at, text.size(), text);
    return data;
  };
  const struct {
    const char* name;
    std::vector<std::string> words;
    LetterCase letterCase;
    std::string data;
  } cases[] = {
      {"window edges", {"ab"}, LetterCase::Exact,
       placed(200, {{0, "ab"}, {30, "ab"}, {32, "ab"}, {62, "ab"}, {64, "ab"}, {198, "ab"}})},
      {"straddling an edge", {"ab"}, LetterCase::Exact,
       placed(200, {{31, "ab"}, {63, "ab"}, {95, "ab"}, {127, "ab"}})},
      {"long word straddling", {"abcdef"}, LetterCase::Exact,
       placed(200, {{29, "abcdef"}, {60, "abcdef"}, {66, "abcdef"}, {194, "abcdef"}})},
      {"first and last bytes without the middle", {"abcdef"}, LetterCase::Exact,
       placed(120, {{3, "abXdef"}, {10, "abcdef"}, {40, "aXcdef"}})},
      {"chunk edges", {"ab"}, LetterCase::Exact,
       placed(1000, {{63, "ab"}, {127, "ab"}, {190, "ab"}, {192, "ab"}, {447, "ab"}, {960, "ab"}})},
      {"every 37 bytes over many chunks", {"abc"}, LetterCase::Exact,
       [&] {
         std::string data(9000, '.');
         for (size_t at = 5; at + 3 <= data.size(); at += 37) data.replace(at, 3, "abc");
         return data;
       }()},
      {"a window full of matches", {"aa"}, LetterCase::Exact, std::string(100, 'a')},
      {"overlapping candidates", {"aba"}, LetterCase::Exact, placed(90, {{30, "ababababa"}})},
      {"shorter than a window", {"ab"}, LetterCase::Exact, placed(20, {{0, "ab"}, {18, "ab"}})},
      {"just one window", {"ab"}, LetterCase::Exact, placed(33, {{0, "ab"}, {31, "ab"}})},
      {"just one word of bits", {"ab"}, LetterCase::Exact, placed(65, {{0, "ab"}, {63, "ab"}})},
      {"several words", {"ab", "xyz", "q"}, LetterCase::Exact,
       placed(150, {{5, "xyz"}, {30, "q"}, {31, "ab"}, {62, "xyz"}, {140, "qab"}})},
      {"several words at 16-byte edges", {"abc", "Q"}, LetterCase::Exact,
       placed(150, {{14, "abc"}, {16, "Q"}, {47, "Q"}, {79, "abc"}, {111, "Q"}})},
      {"several words ignoring case", {"Ab", "xYz"}, LetterCase::Ignore,
       placed(150, {{5, "XYZ"}, {31, "aB"}, {62, "xyz"}, {95, "AB"}, {147, "Xyz"}})},
      {"more words than the vector forms take", {"a1", "b2", "c3", "d4", "e5", "f6", "g7", "h8", "i9"},
       LetterCase::Exact, placed(150, {{5, "i9"}, {63, "a1"}, {100, "e5"}, {148, "i9"}})},
      {"ignoring case", {"Ab"}, LetterCase::Ignore,
       placed(150, {{1, "ab"}, {31, "AB"}, {63, "aB"}, {100, "Ab"}, {148, "ab"}})},
      {"ignoring case, middle differs", {"aXyb"}, LetterCase::Ignore,
       placed(150, {{1, "axYb"}, {30, "aXzb"}, {64, "AXYB"}})},
  };
  for (SimdLevel level : RunnableSimdLevels()) {
    for (const auto& c : cases) {
      for (const size_t step : {size_t{1}, c.words.front().size()}) {
        SCOPED_TRACE(std::string(SimdLevelName(level)) + ", " + c.name + ", step " +
                     std::to_string(step));
        const WordScanner scanner(c.words, c.letterCase, CodePage(), level);
        const std::vector<size_t> expected = PlainMatches(c.words, c.data, step, c.letterCase);
        EXPECT_FALSE(expected.empty());

        MatchWalker walker(scanner, c.data.data(), c.data.size());
        std::vector<size_t> walked;
        for (size_t pos = walker.Next(0); pos < c.data.size(); pos = walker.Next(pos + step)) {
          walked.push_back(pos);
        }
        EXPECT_EQ(walked, expected);

        std::vector<size_t> found;
        const size_t size = c.data.size();
        for (size_t pos = scanner.Find(c.data.data(), size, 0); pos < size;
             pos = scanner.Find(c.data.data(), size, pos + step)) {
          found.push_back(pos);
        }
        EXPECT_EQ(found, expected);
      }
    }
  }
}

}  // namespace
}  // namespace quillet
