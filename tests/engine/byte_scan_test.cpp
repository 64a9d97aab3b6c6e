#include "byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace quillet {
namespace {

// Records of 30 bytes and CR LF: every LF falls in the same byte lane of a
// 16- or 32-byte scan, for as many steps as there are records.
std::string Records(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(30, static_cast<char>('a' + i % 26)) + "\r\n";
  return text;
}

// Every length up to three blocks and a tail, the byte at every position (and
// later copies of it, which must not win), absent, and a byte with its high
// bit set (a GBK lead byte, negative as a char).
TEST(FindByteBlocks, FindsTheFirstOccurrenceInEveryLaneAndTail) {
  for (char byte : {'\n', '\x1a', '\xbe'}) {
    for (size_t size = 0; size <= 50; ++size) {
      const std::string none(size, 'a');
      EXPECT_EQ(FindByteBlocks(none.data(), size, byte), nullptr) << size;
      for (size_t at = 0; at < size; ++at) {
        std::string text = none;
        for (size_t k = at; k < size; k += 7) text[k] = byte;
        EXPECT_EQ(FindByteBlocks(text.data(), size, byte), text.data() + at) << size << " " << at;
        EXPECT_EQ(FindByte(text.data(), size, byte), text.data() + at) << size << " " << at;
      }
    }
  }
}

TEST(CountLineEnds, CountsEveryLineEndOfLongRunsInOneLane) {
  for (int records : {1, 255, 256, 257, 600, 2000}) {
    SCOPED_TRACE(records);
    const std::string text = Records(records);
    int64_t lineEnds = -1;
    EXPECT_EQ(CountLineEnds(text.data(), text.size(), lineEnds), text.size());
    EXPECT_EQ(lineEnds, records);
  }
}

TEST(CountLineEnds, StopsAtTheFirstLineEndWithoutCr) {
  const struct {
    std::string rest;
    size_t bare;         // position of the LF without CR in `rest`
    int64_t lineEnds;    // CR LF line ends in `rest` before it
  } cases[] = {
      {"x\n", 1, 0},
      {"\n\r\n", 0, 0},
      {"abc\r\r\nx\ny\r\n", 7, 1},
  };
  for (int records : {0, 3, 600}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(records) + " records, then " + ::testing::PrintToString(c.rest));
      const std::string text = Records(records) + c.rest;
      int64_t lineEnds = -1;
      EXPECT_EQ(CountLineEnds(text.data(), text.size(), lineEnds), 32 * records + c.bare);
      EXPECT_EQ(lineEnds, records + c.lineEnds);
    }
  }
}

// The cursor lists the LFs of 2048-byte chunks, 64 bytes per word of bits:
// LFs at and across the word and chunk edges, words with more LFs than the
// listing writes without a loop, a chunk of nothing but LFs and blocks
// shorter than a word must all come out in order, then the size for good.
TEST(LineEndCursor, GivesEveryLineEndInOrder) {
  const auto placed = [](size_t size, std::vector<size_t> lineEnds) {
    std::string data(size, 'x');
    for (size_t at : lineEnds) data[at] = '\n';
    return data;
  };
  const auto crLfEvery = [](size_t size, size_t step) {
    std::string data(size, 'x');
    for (size_t at = step - 1; at < size; at += step) data.replace(at - 1, 2, "\r\n");
    return data;
  };
  const struct {
    const char* name;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"no line end", std::string(5000, 'x')},
      {"shorter than a word", placed(10, {0, 4, 9})},
      {"word edges", placed(200, {0, 31, 32, 63, 64, 127, 128, 199})},
      {"chunk edges", placed(6000, {2046, 2047, 2048, 2049, 4095, 4096, 5999})},
      {"last byte after a chunk", placed(2049, {2048})},
      {"many in one word", placed(130, {1, 2, 3, 5, 8, 13, 21, 34, 40, 41, 42, 43, 60, 61, 62, 63, 64})},
      {"nothing but line ends", std::string(4500, '\n')},
      {"CR LF at word edges", crLfEvery(3000, 32)},
      {"CR LF every 107 bytes", crLfEvery(9000, 107)},
      {"CR LF every 3 bytes", crLfEvery(5000, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<size_t> expected;
    for (size_t at = 0; at < c.data.size(); ++at) {
      if (c.data[at] == '\n') expected.push_back(at);
    }
    LineEndCursor cursor(c.data.data(), c.data.size());
    std::vector<size_t> found;
    for (size_t lf = cursor.Next(); lf < c.data.size(); lf = cursor.Next()) found.push_back(lf);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(cursor.Next(), c.data.size());
  }
}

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

// The walker finds the candidates of 64 positions per word of bits, in
// chunks of 1, 2, 4 ... 32 words from where a search starts, and keeps them
// between calls: matches on both sides of the 32- and 64-byte edges and of
// the chunk edges (64, 192, 448 ... from the start), straddling them,
// several in one word, at the very end of the data and in data too short for
// a word of bits must all come out, in order, whether the search goes on one
// byte or a word after each match.
TEST(MatchWalker, FindsEveryMatchAcrossAndWithinWindows) {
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
      {"ignoring case", {"Ab"}, LetterCase::Ignore,
       placed(150, {{1, "ab"}, {31, "AB"}, {63, "aB"}, {100, "Ab"}, {148, "ab"}})},
      {"ignoring case, middle differs", {"aXyb"}, LetterCase::Ignore,
       placed(150, {{1, "axYb"}, {30, "aXzb"}, {64, "AXYB"}})},
  };
  for (const auto& c : cases) {
    for (const size_t step : {size_t{1}, c.words.front().size()}) {
      SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(step));
      const WordScanner scanner(c.words, c.letterCase);
      MatchWalker walker(scanner, c.data.data(), c.data.size());
      std::vector<size_t> found;
      for (size_t pos = walker.Next(0); pos < c.data.size(); pos = walker.Next(pos + step)) {
        found.push_back(pos);
      }
      const std::vector<size_t> expected = PlainMatches(c.words, c.data, step, c.letterCase);
      EXPECT_FALSE(expected.empty());
      EXPECT_EQ(found, expected);
    }
  }
}

TEST(CharacterStarts, ATrailByteOrTheInsideOfAFourByteCharacterIsNoStart) {
  const CodePage gbk = CodePage::FromNumber(936);
  const CodePage gb18030 = CodePage::FromNumber(54936);
  const struct {
    const char* name;
    const CodePage& codePage;
    std::string data;
    size_t boundary, pos, expected;
  } cases[] = {
      {"trail byte", gbk, "a\x81\x41\x41\r\n", 0, 2, 3},
      {"after a character", gbk, "a\x81\x41\x41\r\n", 0, 3, 3},
      {"lead bytes by pairs", gbk, "\x81\x81\x81\x41\r\n", 0, 3, 4},
      {"four-byte: second byte", gb18030, "\x81\x30\x81\x30" "A\r\n", 0, 1, 4},
      {"four-byte: third byte", gb18030, "\x81\x30\x81\x30" "A\r\n", 0, 2, 4},
      {"after a four-byte character", gb18030, "\x81\x30\x81\x30" "A\r\n", 0, 4, 4},
      {"two-byte when no digit follows", gb18030, "\x81\x30\x81\x41\r\n", 0, 2, 2},
      {"from a boundary", gb18030, "\x30\x81\x30\x81\x30\r\n", 1, 3, 5},
      {"from the line start", gb18030, "\x81\r\n\x81\x30\x81\x30\r\n", 0, 5, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CharacterStarts(c.codePage).AtOrAfter(c.data.data(), c.data.size(), c.boundary, c.pos),
              c.expected);
  }
}

}  // namespace
}  // namespace quillet
