#include "run/line_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "memory_files.h"
#include "test_options.h"

namespace quillet {
namespace {

using quillet::testing::MemoryInputFile;
using quillet::testing::MemoryOutputFile;

using testing::Add;
using testing::CJK_B_FIRST;
using testing::Filter;
using testing::GB18030;
using testing::GBK;
using testing::Keep;
using testing::Delete;
using testing::Replace;

LineOptions AddTail(std::string tail) { return testing::Add("", std::move(tail)); }

struct LoopCase {
  const char* name;
  LineOptions settings;
  const CodePage& codePage;
  std::string source;
  std::string saved;
  int64_t lines;
};

// The whole loop, whose single-edit runs take shortcuts over blocks of lines,
// with read-ahead blocks from one byte to the default.
void ExpectRuns(const std::vector<LoopCase>& cases) {
  for (const LoopCase& c : cases) {
    for (size_t block : {size_t{1}, size_t{7}, TextLineReader::DEFAULT_BLOCK_BYTES}) {
      SCOPED_TRACE(std::string(c.name) + ", block " + std::to_string(block));
      std::string saved;
      TextLineReader reader(std::make_unique<MemoryInputFile>(c.source), block);
      TextLineWriter writer(std::make_unique<MemoryOutputFile>(saved));
      EXPECT_EQ(RunLineLoop(reader, writer, c.settings, c.codePage).linesWritten, c.lines);
      EXPECT_TRUE(writer.Close());
      EXPECT_EQ(saved, c.saved);
    }
  }
}

// Below the keep threshold a negative tail drops each line end; a line the
// threshold leaves whole keeps it.
TEST(RunLineLoop, NegativeKeepTailDropsLineEndsBelowTheThreshold) {
  ExpectRuns({
      {"head past the line", Keep(3, -3), GBK, "b\r\nabcdef\r\n", "babc", 2},
      {"empty lines", Keep(1, -2), GBK, "\r\n\r\nxy", "x", 3},
      {"lines the threshold keeps whole", Keep(9, -1), GBK, "abc\nde\r\n", "abc\r\nde\r\n", 2},
      {"empty lines kept whole", Keep(1, -1), GBK, "\r\n\n", "\r\n\r\n", 2},
      {"one line of each kind", Keep(3, -1), GBK, "ab\nabcde\n", "ab\r\nabc", 2},
  });
}

TEST(RunLineLoop, ALineEndAfterALoneLeadByteStaysALineEnd) {
  ExpectRuns({
      {"add tail", AddTail("]"), GBK, "a\x81\r\n\x81\nb\r\n",
       "a\x81]\r\n\x81]\r\nb]\r\n", 3},
      {"keep tail", Keep(0, 1), GBK, "ab\x81\r\nabc\r\n", "\x81\r\nc\r\n", 2},
  });
}

TEST(RunLineLoop, GB18030MatchesStartOnlyWhereAFourByteCharacterDoes) {
  const std::string straddling = "\x81\x30" + CJK_B_FIRST + "\x81\x30\r\n";
  const std::string afterOne = "\x81\x30\x81\x30" + CJK_B_FIRST + "\r\n";
  ExpectRuns({
      {"four-byte text", Replace(CJK_B_FIRST, "X"), GB18030, straddling + afterOne,
       straddling + "\x81\x30\x81\x30X\r\n", 2},
      {"two-byte text from a third byte", Replace("\x81\x31", "X"), GB18030,
       "\x81\x30\x81\x31\r\n\x81\x31\r\n", "\x81\x30\x81\x31\r\nX\r\n", 2},
      {"longer replacement", Replace(CJK_B_FIRST, "<" + CJK_B_FIRST + ">"), GB18030,
       straddling + afterOne, straddling + "\x81\x30\x81\x30<" + CJK_B_FIRST + ">\r\n", 2},
      {"filter", Filter({CJK_B_FIRST}), GB18030, straddling + afterOne + straddling, afterOne, 1},
      {"filter, bare LF", Filter({"\x82\x36"}), GB18030,
       CJK_B_FIRST + "\n" + "\x81\n\x82\x36\n", "\x82\x36\r\n", 1},
  });
}

// The block form of replace walks the candidates of 32-byte windows: a
// match whose first byte is a trail byte is passed over wherever it falls,
// and matches at and across the window edges are all replaced.
TEST(RunLineLoop, ReplaceTakesMatchesAtCharacterStartsAcrossWindows) {
  std::string source;
  std::string saved;
  for (size_t at : {0, 29, 30, 31, 32, 62, 63, 64, 94}) {
    std::string line(100, '.');
    line.replace(at, 2, "ab");
    std::string replaced = line;
    replaced.replace(at, 2, "X");
    source += line + "\r\n";
    saved += replaced + "\r\n";
    if (at == 0) continue;
    line.replace(at - 1, 1, "\x81");  // the 'a' becomes a trail byte
    source += line + "\r\n";
    saved += line + "\r\n";
  }
  source += "ab\r\n\x81" "ab\r\nab";
  saved += "X\r\n\x81" "ab\r\nX";
  ExpectRuns({{"in place", Replace("ab", "X"), GBK, source, saved, 20},
              {"longer replacement", Replace("ab", "<ab>"), GBK, source,
               [&] {
                 std::string longer;
                 for (char c : saved) longer += c == 'X' ? std::string("<ab>") : std::string(1, c);
                 return longer;
               }(),
               20}});
}

// A block long enough for the line-end count to add up its lanes over many
// steps, with every LF in the same lane.
LineOptions KeepingLineEnds(LineOptions options) {
  options.lineEnd = LineEnd::Keep;
  return options;
}

// With each line's own end kept, the copy and the edits' block forms write
// CR LF after the lines that had it and LF alone after the others, also for a
// line longer than the writer's buffer after a line that had CR LF (an edit
// writes such a line through the writer's line form); a last line without LF
// gets none.
TEST(RunLineLoop, BlockFormsKeepEachLinesOwnEnd) {
  const std::string longLine(TextLineWriter::DEFAULT_BUFFER_BYTES + 1000, 'x');
  const std::string source = "ab\ncd\r\n" + longLine + "\nef\r\ngh";
  ExpectRuns({
      {"copy", KeepingLineEnds(LineOptions{}), GBK, source, source, 5},
      {"add", KeepingLineEnds(Add("[", "]")), GBK, source,
       "[ab]\n[cd]\r\n[" + longLine + "]\n[ef]\r\n[gh]", 5},
      {"delete", KeepingLineEnds(Delete(1, 0)), GBK, source,
       "b\nd\r\n" + longLine.substr(1) + "\nf\r\nh", 5},
      {"keep", KeepingLineEnds(Keep(1, 1)), GBK, source, "ab\ncd\r\nxx\nef\r\ngh", 5},
  });
}

TEST(RunLineLoop, CopiesAndCountsManyLinesOfOneLength) {
  std::string source;
  for (int i = 0; i < 600; ++i) source += std::string(30, 'a' + i % 26) + "\r\n";
  ExpectRuns({{"600 lines of 32 bytes", LineOptions{}, GBK, source, source, 600}});
}

}  // namespace
}  // namespace quillet
