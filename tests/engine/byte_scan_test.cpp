#include "simd/byte_scan.h"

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
  for (SimdLevel level : RunnableSimdLevels()) {
    for (int records : {1, 255, 256, 257, 600, 2000}) {
      SCOPED_TRACE(std::string(SimdLevelName(level)) + ", " + std::to_string(records));
      const std::string text = Records(records);
      int64_t lineEnds = -1;
      EXPECT_EQ(CountLineEnds(text.data(), text.size(), lineEnds, level), text.size());
      EXPECT_EQ(lineEnds, records);
    }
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
  for (SimdLevel level : RunnableSimdLevels()) {
    for (int records : {0, 3, 600}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(SimdLevelName(level)) + ", " + std::to_string(records) +
                     " records, then " + ::testing::PrintToString(c.rest));
        const std::string text = Records(records) + c.rest;
        int64_t lineEnds = -1;
        EXPECT_EQ(CountLineEnds(text.data(), text.size(), lineEnds, level), 32 * records + c.bare);
        EXPECT_EQ(lineEnds, records + c.lineEnds);
      }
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
  for (SimdLevel level : RunnableSimdLevels()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(SimdLevelName(level)) + ", " + c.name);
      std::vector<size_t> expected;
      for (size_t at = 0; at < c.data.size(); ++at) {
        if (c.data[at] == '\n') expected.push_back(at);
      }
      LineEndCursor cursor(c.data.data(), c.data.size(), level);
      std::vector<size_t> found;
      for (size_t lf = cursor.Next(); lf < c.data.size(); lf = cursor.Next()) found.push_back(lf);
      EXPECT_EQ(found, expected);
      EXPECT_EQ(cursor.Next(), c.data.size());
    }
  }
}

}  // namespace
}  // namespace quillet
