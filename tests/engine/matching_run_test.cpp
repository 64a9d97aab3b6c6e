// The run with regular expressions, the inverted filter, replace steps in order and the
// glossary: whole runs over small sources, each line's own end kept, so that a source
// whose lines all end in CR LF goes through the edits' block forms and one with LF lines
// through the line forms; both must give the bytes each case expects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_files.h"
#include "quillet/pattern_check.h"
#include "quillet/run_core.h"
#include "test_options.h"

namespace quillet {
namespace {

using testing::GB18030;
using testing::GBK;
using testing::MemoryInputFile;
using testing::MemoryOutputFile;
using testing::SINGLE_BYTE;

// Pairs the run's result with every byte the memory output received, so a case can check both the
// outcome and the exact text.
struct Output {
  RunResult result;
  std::string bytes;
};

// Runs the whole engine over `source` held in memory. `readChunk` and `positioned` shape how the
// input hands out its bytes, and `longLines` sets the long-line limits. The defaults give one
// unlimited chunk and the default long-line settings, which is the reference every streamed run is
// compared with.
Output RunText(const std::string& source, LineOptions options, const CodePage& codePage,
           const LongLineSettings& longLines = {}, bool positioned = false,
           size_t readChunk = SIZE_MAX) {
  // Keep is forced so that a case's expected bytes can use the same line end as its source. Any
  // other setting could rewrite CR LF or LF and break the byte comparison.
  options.lineEnd = LineEnd::Keep;
  MemoryInputFile input(source, readChunk, positioned);
  Output out;
  // The output appends into `out.bytes`, so nothing is copied after the run. It is declared after
  // `out` and so is destroyed before `out` is returned.
  MemoryOutputFile output(out.bytes);
  out.result = RunStreams(input, output, options, codePage, nullptr, longLines);
  return out;
}

// The lines joined with LF, and the same with CR LF.
std::string Lines(const std::vector<std::string>& lines, const char* end) {
  // Every line gets the end, the last one included: {"a", ""} with "\r\n" gives "a\r\n\r\n". An
  // empty list gives an empty string.
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Starts from the literal filter of the test options and turns the words into regular expressions.
// When `invert` is set, it keeps the lines that do not match.
LineOptions RegexFilter(std::vector<std::string> words, bool ignoreCase = false,
                        bool invert = false) {
  LineOptions o = testing::Filter(std::move(words), ignoreCase);
  o.filter.regex = true;
  o.filter.invert = invert;
  return o;
}

// Same as the literal replace of the test options, except that `from` is a regular expression and
// `to` may name its groups.
LineOptions RegexReplace(std::string from, std::string to, bool ignoreCase = false) {
  LineOptions o = testing::Replace(std::move(from), std::move(to), ignoreCase);
  o.replace.regex = true;
  return o;
}

// Each case's lines through the run, once with LF and once with CR LF line ends.
struct Case {
  const char* name;
  LineOptions options;
  CodePage codePage;
  std::vector<std::string> source;
  // The lines the run is expected to write, in order, joined with the same end as the source.
  std::vector<std::string> saved;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    for (const char* end : {"\n", "\r\n"}) {
      // The end's first byte tells the two passes apart, so a failure names the case and its line
      // end.
      SCOPED_TRACE(std::string(c.name) + (end[0] == '\r' ? " (CR LF)" : " (LF)"));
      const Output out = RunText(Lines(c.source, end), c.options, c.codePage);
      EXPECT_TRUE(out.result.succeeded());
      EXPECT_EQ(out.bytes, Lines(c.saved, end));
      // (A replacement that makes a line end still counts one line.)
      if (c.saved.size() <= c.source.size()) {
        EXPECT_EQ(out.result.linesWritten, static_cast<int64_t>(c.saved.size()));
      }
    }
  }
}

// "中" is D6 D0 in GBK; 81 41 is a GBK character whose trail byte is "A".
const std::string ZHONG = "\xD6\xD0";
// The lead byte 0x81 takes 'A' as its trail byte. A search for 'A' that starts mid-character would
// wrongly match here.
const std::string TRAIL_A = "\x81\x41";

// An empty line fails "^.$" because a dot needs one whole character. In the CR LF pass, "a[^x]$"
// must not take the CR as its [^x], so the "a" line is dropped. "1\xB0" ends in a lone lead byte,
// which must not swallow the line end and hide the "2" line's start from "^2".
TEST(RegexRun, FilterPatternsStepWholeCharacters) {
  Check({
      {"anchors at the line's start", RegexFilter({"^2024"}), GBK,
       {"2024 a", "b 2024", "20245"}, {"2024 a", "20245"}},
      {"$ before the line end", RegexFilter({"4$"}), GBK, {"2024", "2024 a", "4"}, {"2024", "4"}},
      {"a dot is one double-byte character", RegexFilter({"^.$"}), GBK,
       {ZHONG, "a", ZHONG + "a", ""}, {ZHONG, "a"}},
      {"a dot is one byte in a single-byte code page", RegexFilter({"^..$"}), SINGLE_BYTE,
       {ZHONG, "a", "ab"}, {ZHONG, "ab"}},
      {"no match from a trail byte", RegexFilter({"A"}), GBK,
       {TRAIL_A, "xA", TRAIL_A + "A"}, {"xA", TRAIL_A + "A"}},
      {"a GB18030 four-byte character is one", RegexFilter({"^.$"}), GB18030,
       {testing::CJK_B_FIRST, ZHONG, testing::CJK_B_FIRST + "a"}, {testing::CJK_B_FIRST, ZHONG}},
      {"classes and counts", RegexFilter({"[0-9]{3}:[0-9]{2}"}), GBK,
       {"t 123:45", "t 12:345", ZHONG + "999:00" + ZHONG}, {"t 123:45", ZHONG + "999:00" + ZHONG}},
      {"several patterns, any one passes", RegexFilter({"^a", "b$"}), GBK,
       {"ab", "cb", "ca", "a"}, {"ab", "cb", "a"}},
      {"ignoring case folds ASCII letters", RegexFilter({"^abc$"}, true), GBK,
       {"ABC", "aBc", "abd"}, {"ABC", "aBc"}},
      {"ignoring case leaves trail bytes alone", RegexFilter({"a"}, true), GBK,
       {TRAIL_A, "\x81\x61", "xA"}, {"xA"}},
      {"an empty pattern passes every line", RegexFilter({""}), GBK, {"x", ""}, {"x", ""}},
      // Searched in whole blocks: a match is only a candidate until its line is asked.
      {"no match across a line end", RegexFilter({"a\\sb"}), GBK, {"a", "b", "a b"}, {"a b"}},
      {"no match that takes the CR", RegexFilter({"a[^x]$|c[^x]"}), GBK, {"a", "c", "cd"},
       {"cd"}},
      {"branches searched apart", RegexFilter({"x|b1|[0-9]{2}|(c|d)e"}), GBK,
       {"ab", "b1", "12", "zx", "de", "ce", "ec"}, {"b1", "12", "zx", "de", "ce"}},
      {"a | inside a class, a group or a character", RegexFilter({"[|]|(a|b)c|\x81|"}), GBK,
       {"|", "bc", "\x81|", "a"}, {"|", "bc", "\x81|"}},
      {"^ after a lone lead byte's line", RegexFilter({"^2"}), GBK,
       {"1\xB0", "2", "\xB0", "c"}, {"2"}},
      {"ASCII branches searched bytewise, still from character starts",
       RegexFilter({"A[0-9]|q|" + ZHONG + "A"}), GBK,
       {TRAIL_A + "1", "xA1", ZHONG + "A", TRAIL_A + "A"}, {"xA1", ZHONG + "A"}},
      {"a back-reference keeps the pattern whole", RegexFilter({"(a)|b\\1"}), GBK,
       {"b", "xa"}, {"xa"}},
  });
}

// Lines matching any word are dropped and all others kept, the empty line included. TRAIL_A
// survives "a" and "\x81\x61" survives case-folded "a", because their letters are trail bytes.
TEST(RegexRun, InvertedFilterKeepsTheOtherLines) {
  LineOptions literal = testing::Filter({"a", ZHONG});
  literal.filter.invert = true;
  LineOptions literalIgnoringCase = testing::Filter({"a"}, true);
  literalIgnoringCase.filter.invert = true;
  Check({
      {"literal words", literal, GBK, {"xa", "b", ZHONG, TRAIL_A, ""}, {"b", TRAIL_A, ""}},
      {"literal, ignoring case", literalIgnoringCase, GBK, {"A", "b", "\x81\x61"}, {"b", "\x81\x61"}},
      {"regular expressions", RegexFilter({"^a", "[0-9]"}, false, true), GBK,
       {"ab", "ba", "b9", ""}, {"ba", ""}},
  });
}

// Trace of "x*" over "a中": empty matches at 0, 1 and 3 give "-a-中-". Each match steps one whole
// character, two bytes over 中. For "a*" over "baac", "aa" becomes "x", and no second empty match
// is made at offset 3 where that match ended.
TEST(RegexRun, ReplacementsNameTheirGroups) {
  Check({
      {"numbered groups", RegexReplace("(\\d+)-(\\d+)", "$2-$1"), GBK, {"1-22 333-4"},
       {"22-1 4-333"}},
      {"a named group, the match and a dollar", RegexReplace("(?<y>\\d{4})", "${y}/$0$$"), GBK,
       {"a2024b"}, {"a2024/2024$b"}},
      {"an unmatched group is empty", RegexReplace("(x)|y", "[$1]"), GBK, {"xy"}, {"[x][]"}},
      {"anchors of each line", RegexReplace("^|$", "|"), GBK, {"ab", ""}, {"|ab|", "|"}},
      {"an empty match steps one character", RegexReplace("x*", "-"), GBK,
       {"a" + ZHONG, "baac"}, {"-a-" + ZHONG + "-", "-b-a-a-c-"}},
      {"no empty match where a match ended", RegexReplace("a*", "x"), GBK, {"baac"}, {"xbxcx"}},
      {"a dot takes whole characters", RegexReplace(".", "<$0>"), GBK, {ZHONG + "a"},
       {"<" + ZHONG + "><a>"}},
      {"no match from a trail byte", RegexReplace("A", "!"), GBK, {TRAIL_A + "A"}, {TRAIL_A + "!"}},
      {"ignoring case", RegexReplace("b+", "_", true), GBK, {"aBbA"}, {"a_A"}},
      {"a replacement that makes a line", RegexReplace(",", "\n"), GBK, {"a,b"}, {"a", "b"}},
  });
}

// Each step sees the previous step's output. "a1b22" becomes "a<1>b<2><2>", then "a[1>b[2>[2>",
// and the last regex step takes each "[d>" back to the digit, giving "a1b22". With deletion on,
// the expected "ccc" is one byte shorter than the "cccc" that the two pairs alone make from
// "abab".
TEST(RegexRun, StepsApplyInOrderEachToTheResultBefore) {
  LineOptions pairs = testing::Replace("a", "b");
  pairs.replace.then = {{ReplaceKind::Text, "b", "c", {}}};
  LineOptions mixed = RegexReplace("(\\d)", "<$1>");
  mixed.replace.then = {{ReplaceKind::Text, "<", "[", {}}, {ReplaceKind::Regex, "\\[(\\d)>", "$1", {}}};
  LineOptions glossaryFirst;
  glossaryFirst.replace.on = true;
  glossaryFirst.replace.then = {{ReplaceKind::Glossary, "", "", {{"x", "y"}}},
                                {ReplaceKind::Text, "y", "z", {}}};
  LineOptions withDelete = pairs;
  withDelete.deletion = {true, 1, 0, false};
  Check({
      {"two literal pairs", pairs, GBK, {"ab", "c"}, {"cc", "c"}},
      {"regex, literal, regex", mixed, GBK, {"a1b22"}, {"a1b22"}},
      {"a glossary, then a pair", glossaryFirst, GBK, {"xyz"}, {"zzz"}},
      {"the steps all run at replace's place", withDelete, GBK, {"abab"}, {"ccc"}},
  });
}

// Trace of "AAB B": at 0 only "A" fits, giving B. At 1 "AB" is the longest, giving X. The lone B
// becomes C, so the result is "BX C". A B made by the glossary is not turned into C. The second
// "A" pair loses to the first.
TEST(GlossaryRun, LongestFirstAndNoChaining) {
  LineOptions glossary;
  glossary.replace.on = true;
  glossary.replace.then = {{ReplaceKind::Glossary, "", "",
                            {{"A", "B"}, {"B", "C"}, {"AB", "X"}, {ZHONG, "Z"}, {"A", "ignored"}}}};
  LineOptions ignoringCase = glossary;
  ignoringCase.replace.ignoreCase = true;
  LineOptions makesLines = glossary;
  // Swaps the glossary's pairs for one whose TO is a line end, so one source line is saved as two.
  makesLines.replace.then[0].pairs = {{"-", "\n"}};
  Check({
      {"longest from each start, never chained", glossary, GBK, {"AAB B", ZHONG + "A"},
       {"BX C", "ZB"}},
      {"no match from a trail byte", glossary, GBK, {TRAIL_A + "A"}, {TRAIL_A + "B"}},
      {"ignoring case", ignoringCase, GBK, {"ab", "\x81\x61"}, {"X", "\x81\x61"}},
      {"a TO that makes a line", makesLines, GBK, {"a-b"}, {"a", "b"}},
  });
}

// A literal "(" step before the regex "[z" is not a problem, so "[z" is the one named. With the
// filter and replace both literal, "$1" is plain text, not a group reference.
TEST(PatternCheck, NamesTheFirstPatternThatCannotBeUsed) {
  LineOptions badStep = RegexReplace("a", "b");
  badStep.replace.then = {{ReplaceKind::Text, "(", "", {}}, {ReplaceKind::Regex, "[z", "", {}}};
  LineOptions literalOnly = testing::Filter({"(", "[", "a{"});
  literalOnly.replace = testing::Replace("(", "$1").replace;
  const struct {
    const char* name;
    LineOptions options;
    const char* pattern;  // nullptr: no problem
  } cases[] = {
      {"an unclosed group", RegexFilter({"ok", "(a"}), "(a"},
      {"a group the pattern lacks", RegexReplace("(a)", "$2"), "$2"},
      {"a lone dollar", RegexReplace("a", "x$"), "x$"},
      {"an unknown name", RegexReplace("(?<n>a)", "${m}"), "${m}"},
      {"a regex step after a literal one", badStep, "[z"},
      {"literal texts are not patterns", literalOnly, nullptr},
      {"good patterns", RegexReplace("(?<n>a)(b)", "${n}$2$0$$"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PatternProblem> problem = FindPatternProblem(c.options, GBK);
    if (c.pattern == nullptr) {
      // The streamed message is built only when the expectation fails, and that happens only when
      // `problem` holds a value.
      EXPECT_FALSE(problem.has_value()) << problem->pattern;
      continue;
    }
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->pattern, c.pattern);
    EXPECT_FALSE(problem->reason.empty());
    // The run refuses it before it writes anything.
    const Output out = RunText("a(b\n", c.options, GBK);
    // Every listed problem case stops the run before output, with BadPattern and no bytes written,
    // whatever the source is.
    EXPECT_EQ(out.result.outcome, RunOutcome::BadPattern);
    EXPECT_EQ(out.bytes, "");
  }
}

// A line longer than the in-memory limit is read whole for the patterns, up to the run's
// limit, and gives the bytes the run gives holding it in its block; a longer one stops
// the run, naming where the line starts.
TEST(RegexRun, LongLinesAreMatchedWholeUpToTheLimit) {
  // Eight bytes in memory with three-byte chunks, and three-byte reads below. The 27-byte long
  // line overflows memory and arrives in many pieces.
  LongLineSettings tiny;
  tiny.inMemoryBytes = 8;
  tiny.chunkBytes = 3;
  const std::string longLine = "ab" + ZHONG + "12345678901234567890xyz";
  // "short\n" is 6 bytes, so the long line starts at offset 6. It ends in CR LF while its
  // neighbours end in LF.
  const std::string source = "short\n" + longLine + "\r\nlast 1\n";
  LineOptions glossary;
  glossary.replace.on = true;
  glossary.replace.then = {{ReplaceKind::Glossary, "", "", {{"12", "!"}, {"xyz", "?"}}}};
  LineOptions filterAndReplace = RegexFilter({"\\d$"});
  filterAndReplace.replace = RegexReplace("\\d+", "#").replace;
  for (const LineOptions& options :
       {RegexFilter({"^ab.1"}), RegexFilter({"z$"}, false, true), RegexReplace(".", "$0$0"),
        glossary, filterAndReplace}) {
    for (const bool positioned : {true, false}) {
      SCOPED_TRACE(positioned ? "read by position" : "from a scratch copy");
      // The unlimited run is the reference: the streamed run must give the same bytes and line
      // count.
      const Output whole = RunText(source, options, GBK);
      const Output streamed = RunText(source, options, GBK, tiny, positioned, 3);
      ASSERT_TRUE(whole.result.succeeded());
      EXPECT_TRUE(streamed.result.succeeded());
      EXPECT_EQ(streamed.bytes, whole.bytes);
      EXPECT_EQ(streamed.result.linesWritten, whole.result.linesWritten);

      LineOptions limited = options;
      limited.wholeLineLimit = longLine.size();  // the line and its LF are one more
      const Output stopped = RunText(source, limited, GBK, tiny, positioned, 3);
      EXPECT_EQ(stopped.result.outcome, RunOutcome::LineTooLong);
      // The offset is where the long line starts, just past "short\n".
      EXPECT_EQ(stopped.result.longLineOffset, 6);
      EXPECT_EQ(stopped.result.longLineBytes, longLine.size());
    }
  }
}

}  // namespace
}  // namespace quillet
