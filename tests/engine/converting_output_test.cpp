// Text written in another character set: exact bytes across pieces of any size and lines
// of any length, and the number of the first line the target set cannot hold.
#include "io/converting_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_files.h"

namespace quillet {
namespace {

using testing::MemoryOutputFile;

constexpr int GBK = 936;
constexpr int UTF8 = 65001;

// Holds one conversion's result: the bytes the target received, whether every Write and the Close
// succeeded, and FailedLine read after Close.
struct Written {
  std::string bytes;
  bool ok = true;
  int64_t failedLine = 0;
};

// Feeds text to a ConvertingOutput in slices of writeSize bytes. The SIZE_MAX default sends
// everything in one Write, and 1 sends it byte by byte. If no converter opens, the test fails
// through EXPECT_NE and the empty result with ok still true is returned.
Written Convert(const std::string& text, int from, int to, size_t writeSize = SIZE_MAX) {
  Written out;
  MemoryOutputFile target(out.bytes);
  auto converter = OpenCharsetConverter(from, to);
  EXPECT_NE(converter, nullptr);
  if (converter == nullptr) return out;
  ConvertingOutput output(target, std::move(converter), CodePage::FromNumber(from));
  // The loop stops at the first failed Write, so no bytes after a failure are handed on.
  for (size_t at = 0; at < text.size() && out.ok; at += writeSize) {
    out.ok = output.Write(text.data() + at, std::min(writeSize, text.size() - at));
  }
  // Close runs even after a failed Write, and its result is ANDed in, so a failure that only shows
  // up at Close also clears ok.
  out.ok = output.Close() && out.ok;
  // Read after Close, so a failure found while closing can still name its line.
  out.failedLine = output.FailedLine();
  return out;
}

TEST(ConvertingOutput, WritesTheTargetSetsBytes) {
  struct Case {
    const char* what;
    int from;
    int to;
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"GBK to UTF-8", GBK, UTF8, "\xD6\xD0\xCE\xC4\r\nab\n", "\xE4\xB8\xAD\xE6\x96\x87\r\nab\n"},
      {"UTF-8 to GBK", UTF8, GBK, "\xE4\xB8\xAD" "a", "\xD6\xD0" "a"},
      {"GBK to UTF-16LE", GBK, 1200, "\xD6\xD0" "a", std::string("\x2D\x4E" "a\0", 4)},
      {"UTF-8 to UTF-16BE", UTF8, 1201, "a\n", std::string("\0a\0\n", 4)},
      {"Big5 to UTF-8", 950, UTF8, "\xA4\xA4", "\xE4\xB8\xAD"},
      {"KOI8-R to UTF-8", 20866, UTF8, "\xC1", "\xD0\xB0"},
      {"nothing", GBK, UTF8, "", ""},
  };
  for (const Case& c : cases) {
    // Every case runs byte by byte and in a single write, so a multi-byte character split across
    // writes must come out the same as one written whole.
    for (size_t writeSize : {size_t{1}, SIZE_MAX}) {
      const Written written = Convert(c.text, c.from, c.to, writeSize);
      EXPECT_TRUE(written.ok) << c.what;
      EXPECT_EQ(written.bytes, c.expected) << c.what << ", write size " << writeSize;
    }
  }
}

// Many lines and one line longer than a piece, with double-byte characters at every
// offset, come out as the whole text converted at once.
TEST(ConvertingOutput, PiecesAndLongLinesChangeNoByte) {
  std::string text;
  // 40000 short lines, each holding one double-byte character.
  for (int k = 0; k < 40000; ++k) text += "line \xD6\xD0 " + std::to_string(k) + "\r\n";
  std::string longLine = "x";
  while (longLine.size() < 700 * 1024) longLine += "\xD6\xD0" "a";
  // The long line is over 700 KiB, longer than any write size used below.
  text += longLine + "\n" + longLine;
  std::string expected;
  // The reference comes from converting the whole text in one Convert call.
  ASSERT_TRUE(OpenCharsetConverter(GBK, UTF8)->Convert(text, expected));
  for (size_t writeSize : {size_t{4093}, size_t{65536}, SIZE_MAX}) {
    const Written written = Convert(text, GBK, UTF8, writeSize);
    EXPECT_TRUE(written.ok);
    // Comparing with == keeps a failure from printing both multi-megabyte strings.
    EXPECT_TRUE(written.bytes == expected) << "write size " << writeSize;
  }
}

TEST(ConvertingOutput, NamesTheFirstLineTheTargetCannotHold) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // not in GBK
  std::string many;
  for (int k = 1; k < 30000; ++k) many += "line " + std::to_string(k) + "\n";
  struct Case {
    const char* what;
    int from;
    std::string text;
    int64_t line;
  };
  const std::vector<Case> cases = {
      {"on the third line", UTF8, "a\nb\nc" + emoji + "\nd\n", 3},
      {"after many pieces", UTF8, many + emoji + "\n", 30000},
      {"on a last line without its end", UTF8, "a\n" + emoji, 2},
      {"a GBK lead byte cut at the end", GBK, "a\r\nb\xD6", 2},
  };
  for (const Case& c : cases) {
    // Writes of 1000 bytes spread the long case over many writes. UTF-8 sources go to GBK, and the
    // GBK source goes to UTF-8.
    const Written written = Convert(c.text, c.from, c.from == UTF8 ? GBK : UTF8, 1000);
    EXPECT_FALSE(written.ok) << c.what;
    EXPECT_EQ(written.failedLine, c.line) << c.what;
  }
}

TEST(ConvertingOutput, CharacterSetsTheSystemDoesNotKnowAreRefused) {
  // An unknown number on either side gives a null converter.
  EXPECT_EQ(OpenCharsetConverter(GBK, 12345), nullptr);
  EXPECT_EQ(OpenCharsetConverter(12345, UTF8), nullptr);
}

}  // namespace
}  // namespace quillet
