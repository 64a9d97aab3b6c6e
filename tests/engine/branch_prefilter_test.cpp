// The -E filter's quick search for candidate lines: the text every match of a branch
// holds, or a branch's fixed shape of ASCII bytes. Whatever it finds, the block search
// must keep exactly the lines the expression keeps line by line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/branch_prefilter.h"
#include "search/line_filter.h"
#include "test_options.h"

namespace quillet {
namespace {

using testing::CJK_B_FIRST;
using testing::GB18030;
using testing::GBK;
using testing::SINGLE_BYTE;

// "警告" in GBK; 81 41 and 81 65 are GBK characters whose trail bytes are "A" and "e".
const std::string JINGGAO = "\xBE\xAF\xB8\xE6";
const std::string TRAIL_A = "\x81\x41";
const std::string TRAIL_E = "\x81\x65";

// Required is the literal run that every match of the pattern must contain. Optional, counted or
// grouped parts are left out: in "abcd*ef" the d may occur zero times, so only "abc" is certain,
// and in "ab?cde" the b may be absent, leaving "cde".
TEST(BranchPrefilter, TakesTheTextEveryMatchHolds) {
  struct Case {
    const char* pattern;
    CodePage codePage;
    const char* required;  // nullptr: no prefilter
  };
  const std::vector<Case> cases = {
      {"error.*\xBE\xAF\xB8\xE6", GBK, "error"},
      {"abcd*ef", GBK, "abc"},
      {"ab?cde", GBK, "cde"},
      {"ab+cde", GBK, "cde"},
      {"ab{2}cdx", GBK, "cdx"},
      {"ab{2,}cdx", GBK, "cdx"},
      {"(abc)de", GBK, "de"},
      {"(a(b)c)+de", GBK, "de"},
      {"x[abc)]yz", GBK, "yz"},
      {"a\\.bc\\d", GBK, "a.bc"},
      {"\\x41bcd", GBK, nullptr},
      {"ab\\x41", GBK, "ab"},
      {"\xD6\xD0+\xCE\xC4\xD7\xD6", GBK, "\xCE\xC4\xD7\xD6"},  // 中+文字: the counted 中 goes
      {"\x81|xy", GBK, "\x81|xy"},                              // | as a trail byte
      {"\x81|xy", SINGLE_BYTE, nullptr},                        // | is the alternation
      {"(a|b)|cd", GBK, nullptr},
      {"ab", GBK, "ab"},
      {"ab", GBK, "ab"},
      {"a.b", GBK, nullptr},  // a text of one byte, no shape: the library's search
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // The last argument is ignore-case; with it set, "a.b" gets no prefilter at all.
    const auto prefilter = BranchPrefilter::Of(c.pattern, c.codePage, false);
    if (c.required == nullptr) {
      // When no text is required, the case passes whether Of returns nothing or a prefilter with
      // an empty text.
      EXPECT_TRUE(!prefilter || prefilter->Required().empty());
    } else {
      ASSERT_TRUE(prefilter);
      EXPECT_EQ(prefilter->Required(), c.required);
    }
  }
  EXPECT_FALSE(BranchPrefilter::Of("a.b", GBK, true));
  const auto ignoringCase = BranchPrefilter::Of("error", GBK, true);
  EXPECT_TRUE(!ignoringCase || ignoringCase->Required().empty());
}

// The lines that the block search keeps, each asked again as the line loop does.
std::vector<std::string> KeptInBlock(const LineFilter& filter, const std::string& block) {
  // Mirrors the block search: StartBlock resets the filter, NextInLines gives a candidate
  // position, and each candidate line is rebuilt and asked again with Keeps.
  std::vector<std::string> kept;
  filter.StartBlock();
  for (size_t pos = 0, match = filter.NextInLines(block.data(), block.size(), pos);
       match < block.size(); match = filter.NextInLines(block.data(), block.size(), pos)) {
    // The line starts just past the nearest LF before the match, or at 0 when none comes before
    // it; a match on an LF starts at that LF.
    const size_t start = block.rfind('\n', match) == std::string::npos
                             ? 0
                             : block.rfind('\n', match) + (block[match] == '\n' ? 0 : 1);
    const size_t lineEnd = block.find('\n', match);
    // The line keeps its LF, as the lines asked alone do, and the LF is dropped only when the line
    // is stored.
    const std::string line = block.substr(start, lineEnd + 1 - start);
    if (filter.Keeps(line)) kept.push_back(line.substr(0, line.size() - 1));
    // Resume after this line's LF, so a line holding several candidate positions is asked only
    // once.
    pos = lineEnd + 1;
  }
  return kept;
}

// Each case is checked twice: every line asked alone, and the whole block searched. Both results
// must equal `kept`, in order.
TEST(BranchPrefilter, BlockSearchKeepsWhatEachLineKeeps) {
  struct Case {
    const char* name;
    std::string pattern;
    CodePage codePage;
    bool ignoreCase;
    std::vector<std::string> lines;
    std::vector<std::string> kept;
  };
  const std::string digitsFromTrail = "\x81\x30\x81\x30";  // GB18030: 1 character, digits inside
  const std::vector<Case> cases = {
      {"the benchmark's pattern", "error.*" + JINGGAO + "|[0-9]{3}:[0-9]{2}:[0-9]{2}", GBK, false,
       {"x error y " + JINGGAO, JINGGAO + " error", "123:45:67", "12:34:56",
        TRAIL_E + "rror" + JINGGAO, "error", "a 1234:56:789 b"},
       {"x error y " + JINGGAO, "123:45:67", "a 1234:56:789 b"}},
      {"the text first found from a trail byte", "AB.*c", GBK, false,
       {TRAIL_A + "B c", TRAIL_A + "B xAB c", "AB", "ABc"},
       {TRAIL_A + "B xAB c", "ABc"}},
      {"a double-byte text from a trail byte", "\xB0\xA1\xB0\xA1z", GBK, false,
       {"\x81\xB0\xA1\xB0\xA1z", "\xB0\xA1\xB0\xA1z"}, {"\xB0\xA1\xB0\xA1z"}},
      {"counted characters left out of the text", "ab?cde|x{2}yz", GBK, false,
       {"acde", "abcde", "abbcde", "yz", "xxyz", "xyz"}, {"acde", "abcde", "xxyz"}},
      {"a shape from a GB18030 four-byte character", "[0-9]\\d:", GB18030, false,
       {digitsFromTrail + ":", "\x81\x30" "12:", "9:", "4" + CJK_B_FIRST + ":"},
       {"\x81\x30" "12:"}},
      {"a shape whose bytes are trail bytes", "1A[0-9]", GBK, false,
       {"\x81" "1A2", "1" + TRAIL_A + "2", "z1A2"}, {"z1A2"}},
      {"a shape ignoring case", "[a-c]X-\\d", SINGLE_BYTE, true,
       {"bx-1", "Bx-1", "dx-1", "bx1", "\xE9" "cX-0"}, {"bx-1", "Bx-1", "\xE9" "cX-0"}},
      {"single-byte text", "\xE9t\xE9.*z", SINGLE_BYTE, false,
       {"\xE9t\xE9 z", "\xE9t z", "\xE9t\xE9"}, {"\xE9t\xE9 z"}},
      {"texts ignoring case are the library's", "error|ab", GBK, true,
       {"ERROR", "aB", "x"}, {"ERROR", "aB"}},
      {"the last line's match at the block's end", "yz|[0-9]{2}", GBK, false,
       {"a", "b", "xyz"}, {"xyz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilterOption option;
    option.on = true;
    option.regex = true;
    option.ignoreCase = c.ignoreCase;
    option.words = {c.pattern};
    const LineFilter filter(option, c.codePage);
    // Every case here needs a filter that searches lines; if SearchesLines is false, the case
    // stops here.
    ASSERT_TRUE(filter.SearchesLines());
    std::string block;
    std::vector<std::string> keptAlone;
    for (const std::string& line : c.lines) {
      // The same LF ends a line in the block and when it is asked alone, so both paths see the
      // same bytes.
      block += line + "\n";
      if (filter.Keeps(line + "\n")) keptAlone.push_back(line);
    }
    EXPECT_EQ(keptAlone, c.kept);
    // If the block search skips a kept line, or keeps one that the line loop drops, this
    // comparison fails.
    EXPECT_EQ(KeptInBlock(filter, block), c.kept);
  }
}

}  // namespace
}  // namespace quillet
