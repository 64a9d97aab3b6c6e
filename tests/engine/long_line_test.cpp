// Lines too long to hold in memory: the run with a tiny long-line limit and
// tiny chunks, so that every line of a few bytes is streamed, must write the
// same bytes and count the same lines as the run that holds each line whole.
// Both ways of reading a long line again are run: by position from the
// source, and from a scratch copy (a source that cannot read by position).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "run/line_loop.h"
#include "memory_files.h"
#include "test_options.h"
#include "quillet/run_core.h"

namespace quillet {
namespace {

using testing::MemoryInputFile;
using testing::MemoryOutputFile;

using testing::Add;
using testing::Delete;
using testing::Filter;
using testing::GB18030;
using testing::GBK;
using testing::Keep;
using testing::Replace;
using testing::SINGLE_BYTE;
using testing::EUC_JP;
using testing::UTF8;

struct Output {
  RunOutcome outcome;
  int64_t lines;
  std::string bytes;
};

Output RunWith(const std::string& source, const LineOptions& options, const CodePage& codePage,
           const LongLineSettings& longLines, bool positioned, size_t readChunk = SIZE_MAX) {
  MemoryInputFile input(source, readChunk, positioned);
  Output out;
  MemoryOutputFile output(out.bytes);
  const RunResult result = RunStreams(input, output, options, codePage, nullptr, longLines);
  out.outcome = result.outcome;
  out.lines = result.linesWritten;
  return out;
}

LongLineSettings Tiny(size_t inMemoryBytes, size_t chunkBytes) {
  LongLineSettings settings;
  settings.inMemoryBytes = inMemoryBytes;
  settings.chunkBytes = chunkBytes;
  return settings;
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      hex += static_cast<char>(c);
    } else {
      hex += "<";
      hex += digits[c >> 4];
      hex += digits[c & 15];
      hex += ">";
    }
  }
  return hex;
}

// Checks the streamed run against the whole-line run for every limit and
// chunk size given, from the source and from a scratch copy.
void ExpectSameAsInMemory(const std::string& source, const LineOptions& options,
                          const CodePage& codePage, const std::string& what) {
  const Output whole = RunWith(source, options, codePage, LongLineSettings{}, true);
  ASSERT_EQ(whole.outcome, RunOutcome::Success) << what;
  for (size_t limit : {1, 2, 5}) {
    for (size_t chunk : {1, 2, 3, 4, 7, 64}) {
      for (bool positioned : {true, false}) {
        const Output streamed = RunWith(source, options, codePage, Tiny(limit, chunk), positioned, 3);
        ASSERT_EQ(streamed.outcome, RunOutcome::Success) << what;
        ASSERT_EQ(Hex(streamed.bytes), Hex(whole.bytes))
            << what << "\nsource " << Hex(source) << "\nlimit " << limit << ", chunk " << chunk
            << (positioned ? ", by position" : ", from a scratch copy");
        ASSERT_EQ(streamed.lines, whole.lines) << what;
      }
    }
  }
}

LineOptions With(LineOptions options, LineEnd lineEnd, bool ignoreCase, bool countCharacters) {
  options.lineEnd = lineEnd;
  return WithMatchRules(options, MatchRules{ignoreCase, countCharacters});
}

struct Case {
  const char* what;
  std::string source;
  LineOptions options;
  CodePage codePage;
};

// The traps of each rule where a chunk border can fall: a double-byte
// character whose trail byte equals the searched letter, a four-byte
// character whose middle bytes look like a match, a lone lead byte before
// the line end, CR inside a line, a line end split between CR and LF.
TEST(LongLines, EachRuleGivesTheBytesOfTheWholeLine) {
  const std::string trailA = "\x81\x41";
  const std::string four = "\x81\x30\x81\x30";
  const Case cases[] = {
      {"every option off", "abc\r\ndef\nlast", LineOptions{}, GBK},
      {"replace: a trail byte equal to the letter", "A" + trailA + "A" + trailA + trailA + "AA\r\n",
       Replace("A", "Z"), GBK},
      {"replace: a word longer than the chunks", "xxabcabxabcdabc\nabc", Replace("abcd", "-"), GBK},
      {"replace: a match next to a double-byte character", trailA + "aa" + trailA + "aaa\n",
       Replace("aa", "b"), GBK},
      {"replace: four-byte characters hide the word", "0\x81" + four + "0\x81" + four + "x\n",
       Replace("0\x81", "#"), GB18030},
      {"replace: a lead byte in the word", four + "\x81" + four + "\x81\x30\n",
       Replace("\x81", "L"), GB18030},
      {"replace: the word ends in a lead byte", "a\x81\x41\x81\x41\n", Replace("a\x81", "+"), GBK},
      {"replace: a lead byte, the search going on inside a character",
       "\xBE\xBE\xB0\x81\xB0\x81;\xB0\xB0\xB0\xA1\xB0\x81\xB0\xB0\n", Replace("\xB0", "\r\xAF"), GBK},
      {"replace: a lead byte in four-byte text, the search going on inside a character",
       "\x81\x81\x30\x81\x30\x81\x81\x30\x81\x81\x30\x81\x30\n", Replace("\x81", "#"), GB18030},
      {"replace: the line end and CR", "a\rb\r\nc\r", Replace("\r", "<CR>"), GBK},
      {"replace: into a longer text holding the word", "aaaa\n", Replace("a", "aa"), SINGLE_BYTE},
      {"replace: a lone lead byte before the line end", "ab\x81\r\nab\x81", Replace("b\x81", "="), GBK},
      {"delete: head and tail", "abcdef\r\nabcdef\rabcdef", Delete(2, 3), GBK},
      {"delete: everything but the line end", "abcdef\nabcdef", Delete(6, 0), GBK},
      {"delete: more than the line", "abcdef\nab\n", Delete(0, 7), GBK},
      {"delete: a count inside a double-byte character", "\xB0\xA1\xB0\xA1\xB0\xA1\n", Delete(1, 3), GBK},
      {"keep: head and tail", "abcdefghij\r\nabcdefghij", Keep(2, 3), GBK},
      {"keep: CR inside a line of class CR", "a\rbc\rdefg\rhij\r", Keep(1, 2), GBK},
      {"keep: CR after a lead byte stays", "a\x81\rbc\rdefg\x81\rhij\r", Keep(1, 3), GBK},
      {"keep: CR inside four-byte text", "a\r" + four + "\r" + four + "\rxyz\r", Keep(2, 5), GB18030},
      {"keep: head and tail overlap after the CRs go", "a\r\r\r\r\r\r\rbc\r", Keep(2, 3), GBK},
      {"keep: a negative tail drops the line end", "abcdefgh\r\nabcdefgh", Keep(3, -1), GBK},
      {"keep: the threshold before a negative tail", "abc\r\nabcd\r\n\r\nabcde\rab\r", Keep(4, -1), GBK},
      {"keep: counts reaching the length", "abcdef\nabcdefg\nabcdefgh", Keep(3, 3), GBK},
      {"add: head and tail", "abc\r\nabc\rabc", Add("[", "]"), GBK},
      {"add: CR inside a line of class CR", "a\rb\rc\r", Add("[", "]"), GBK},
      {"add: a head that ends in a lead byte", "\rb\rc\r", Add("\x81", "]"), GBK},
      {"add: a lone lead byte before the line end", "ab\x81\r\n", Add("", "]"), GBK},
      {"add: CR in four-byte text", four + "\r" + four + "\r", Add("0", "!"), GB18030},
      {"add: texts holding line ends", "ab\ncd\r\n", Add("\n", "\r"), GBK},
      {"filter: a word across chunks", "nothing here\nthe needle is here\nneedl\n",
       Filter({"needle"}), GBK},
      {"filter: a trail byte is not the letter", trailA + trailA + "\n" + trailA + "A\n",
       Filter({"A"}), GBK},
      {"filter: four-byte characters", four + four + "\n" + "x0\x81\n", Filter({"0\x81"}), GB18030},
      {"filter: many words", "alpha\nbeta\ngamma\ndelta\nepsilon\nzeta\neta\ntheta\niota\nkappa\n",
       Filter({"eta", "iot", "kap", "x", "y", "z", "w", "v", "u", "t"}), GBK},
      {"filter: an empty word", "abcdef\n\nghijk\n", Filter({"x", ""}), GBK},
      {"filter: a word with the line end", "ab\nb\r\nabc\n", Filter({"b\n"}), GBK},
      {"a Ctrl-Z ends the data", "abc\r\ndef\x1Aghi\r\n", Keep(1, 1), GBK},
      {"NUL bytes are data", std::string("ab\0cd\r\nef", 9), Add("<", ">"), GBK},
  };
  for (const Case& c : cases) ExpectSameAsInMemory(c.source, c.options, c.codePage, c.what);
}

// Every edit at once, in both orders, and the filter with them: the edits
// pass the line on to one another through scratch files.
TEST(LongLines, EditsInARowGiveTheBytesOfTheWholeLine) {
  LineOptions all;
  all.replace = {true, "ab", "\r"};
  all.deletion = {true, 1, 1};
  all.keep = {true, 4, 3};
  all.add = {true, "\x81", "]"};
  const std::string source = "xabcabab\x81\x41" "ab\rabab\r\n\xB0\xA1" "abab\rzz\r";
  ExpectSameAsInMemory(source, all, GBK, "all four edits, plain order");
  all.filter = {true, {"ab", "zz"}};
  ExpectSameAsInMemory(source, all, GBK, "all four edits, filter order");
}

// Random sources of the bytes that matter, and random settings of every
// option, line-end form and switch, in the three kinds of code page.
TEST(LongLines, RandomLinesAndSettingsGiveTheBytesOfTheWholeLine) {
  const std::vector<std::string> pieces = {"a", "A", "b", "0", "\r", "\n", "\r\n", "\x81",
                                           "\xB0\xA1", "\x81\x41", "\x81\x30\x81\x30", ";;",
                                           "\xE4\xB8\xAD", "\xB8", "\xE4", "\x8F\xB0\xA1"};
  const std::vector<std::string> texts = {"", "a", "A", "ab", "\r", "\n", "\x81", "0\x81",
                                          "\xA1\xB0", "\x81\x41", "bb"};
  const std::vector<int32_t> counts = {-1, 0, 1, 2, 3, 6, 40};
  const CodePage pages[] = {GBK, GB18030, SINGLE_BYTE, UTF8, EUC_JP};
  std::mt19937 random(20261212);
  const auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
  for (int round = 0; round < 250; ++round) {
    std::string source;
    const size_t length = pick(30);
    for (size_t k = 0; k < length; ++k) source += pieces[pick(pieces.size())];
    LineOptions options;
    options.filter = {pick(4) == 0, {texts[pick(texts.size())]}};
    if (pick(2)) options.filter.words.push_back(texts[pick(texts.size())]);
    options.replace = {pick(2) == 0, texts[pick(texts.size())], texts[pick(texts.size())]};
    options.deletion = {pick(3) == 0, counts[pick(counts.size())], counts[pick(counts.size())]};
    options.keep = {pick(3) == 0, counts[pick(counts.size())], counts[pick(counts.size())]};
    options.add = {pick(2) == 0, texts[pick(texts.size())], texts[pick(texts.size())]};
    const LineEnd lineEnds[] = {LineEnd::CrLf, LineEnd::Lf, LineEnd::Keep};
    options = With(options, lineEnds[pick(3)], pick(2) == 0, pick(2) == 0);
    ExpectSameAsInMemory(source, options, pages[round % 5], "round " + std::to_string(round));
  }
}

// Every line-end form and both switches stream too: CR LF and LF lines keep
// their own ends, letters match either case across chunk borders, and
// counts of characters never cut one, whatever the chunk.
TEST(LongLines, EveryLineEndFormAndSwitchGivesTheBytesOfTheWholeLine) {
  const std::string four = "\x81\x30\x81\x30";
  const std::string cuo = "\xB4\xED";
  const Case cases[] = {
      {"keep: characters", cuo + cuo + "ab" + cuo + "\r\n" + cuo + "a\n\x81\x41\x81", Keep(2, 2), GBK},
      {"keep: characters and a negative tail", cuo + "a" + cuo + "\r\n" + cuo + "\n", Keep(2, -1), GBK},
      {"keep: characters and CR inside", cuo + "\r" + cuo + "\r\x81\rab\r", Keep(1, 2), GBK},
      {"keep: four-byte characters", four + "a" + four + four + "\n" + four + "\x81\n", Keep(1, 2), GB18030},
      {"keep: a lone lead byte before the line end", "ab\x81\r\nab\x81\n", Keep(0, 1), GBK},
      {"delete: characters", cuo + "a" + cuo + cuo + "\r\n" + cuo + "\n" + cuo, Delete(1, 2), GBK},
      {"delete: four-byte characters", four + "x" + four + "\n" + four + "\n", Delete(1, 1), GB18030},
      {"replace: either case", "xAbxaBxab\r\nAB\nab", Replace("aB", "[]"), GBK},
      {"replace: a trail byte is no letter", "\x81\x41" "a\x81\x61" "A\n", Replace("a", "_"), GBK},
      {"replace: a line end in the replacement", "abcab\r\nab\n", Replace("b", "\n"), GBK},
      {"filter: either case", "nothing\r\nthe NEEDLE\nneedl\n", Filter({"Needle"}), GBK},
      {"filter: a trail byte is no letter", "\x81\x41\x81\x41\n\x81\x41" "a\n", Filter({"A"}), GBK},
      {"add: kept line ends", "abc\r\nabc\nabc\r\n\nabc", Add("<", "\n"), GBK},
  };
  for (const LineEnd lineEnd : {LineEnd::CrLf, LineEnd::Lf, LineEnd::Keep}) {
    for (const Case& c : cases) {
      ExpectSameAsInMemory(c.source, With(c.options, lineEnd, true, true), c.codePage,
                           std::string(c.what) + ", line end " + std::to_string(static_cast<int>(lineEnd)));
    }
  }
}

// Lines just below, at and above the limit, with chunks that cut them at
// every place: the in-memory lines and the streamed ones side by side.
TEST(LongLines, LinesAroundTheLimitKeepTheirOrderAndCount) {
  std::string source;
  for (size_t n = 0; n < 40; ++n) {
    source += std::string(n, static_cast<char>('a' + n % 26));
    source += n % 3 == 0 ? "\r\n" : "\n";
  }
  const LineOptions options = Add("<", ">");
  const Output whole = RunWith(source, options, GBK, LongLineSettings{}, true);
  for (size_t limit : {8, 16, 17, 31}) {
    for (bool positioned : {true, false}) {
      const Output streamed = RunWith(source, options, GBK, Tiny(limit, 5), positioned, 7);
      EXPECT_EQ(streamed.bytes, whole.bytes) << "limit " << limit;
      EXPECT_EQ(streamed.lines, 40);
    }
  }
}

}  // namespace
}  // namespace quillet
