/*
 * Drives `EditLine` and `LineEditor` with `LineOptions` built by the test helpers `Add`, `Delete`,
 * `Replace` and `Keep`, in GBK unless a case says otherwise. Each table pins one edit's counting
 * rules, which are byte counts for delete and keep and character starts for replace. They also pin
 * how a line's last CR or LF is held apart as its terminator. Later tests fix the order in which
 * the edits run, and `FindAtCharacterStart` is checked on its own with GBK and GB18030 stepping.
 */
#include "edits/line_edit.h"

#include <gtest/gtest.h>

#include <vector>
#include <string>

#include "test_options.h"

namespace quillet {
namespace {

using testing::Add;
using testing::CJK_B_FIRST;
using testing::Delete;
using testing::GB18030;
using testing::GBK;
using testing::Keep;
using testing::Replace;
using testing::SINGLE_BYTE;

struct EditCase {
  const char* name;
  LineOptions settings;
  std::string before;
  std::string after;
};

// Each case is run through a fresh `EditLine` call and traced by its name.
void ExpectEdits(const std::vector<EditCase>& cases, const CodePage& codePage = GBK) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EditLine(c.settings, codePage, c.before), c.after);
  }
}

// Head counts bytes from the start and may remove the terminator; tail counts bytes just before
// the terminator. In "tail measured after head", `Delete(5,1)` on "abcdef\n" first leaves "f\n",
// then the tail removes "f", leaving "\n". Counts are in bytes, so half of a double-byte character
// can be cut.
TEST(EditLine, DeleteRemovesBytesAtHeadAndBeforeTheTerminator) {
  ExpectEdits({
      {"head 2", Delete(2, 0), "abcdef\n", "cdef\n"},
      {"tail 2", Delete(0, 2), "abcdef\n", "abcd\n"},
      {"head 2 tail 3", Delete(2, 3), "abcdef\n", "c\n"},
      {"head 6 leaves the LF", Delete(6, 0), "abcdef\n", "\n"},
      {"head 7 empties", Delete(7, 0), "abcdef\n", ""},
      {"tail 6 leaves the LF", Delete(0, 6), "abcdef\n", "\n"},
      {"tail 7 empties", Delete(0, 7), "abcdef\n", ""},
      {"tail 2, no terminator", Delete(0, 2), "abcdef", "abcd"},
      {"tail 2, CR terminator", Delete(0, 2), "abcdef\r", "abcd\r"},
      {"tail measured after head", Delete(5, 1), "abcdef\n", "\n"},
      {"negative counts do nothing", Delete(-4, -9), "abcdef\n", "abcdef\n"},
      {"huge counts empty", Delete(INT32_MAX, INT32_MAX), "abcdef\n", ""},
      {"head splits a character", Delete(1, 0), "\xBE\xAF\xB8\xE6\n", "\xAF\xB8\xE6\n"},
      {"tail splits a character", Delete(0, 1), "\xBE\xAF\xB8\xE6\n", "\xBE\xAF\xB8\n"},
  });
}

// Matches do not overlap, and replaced text is not searched again. "aaaa" with aa→a matches at
// bytes 0 and 2, giving "aa". In `\x81\x41\x41`, the first A is the trail of `\x81`, so only the
// second is replaced.
TEST(EditLine, ReplaceSearchesFromCharacterStartsWithoutOverlap) {
  ExpectEdits({
      {"cd by X", Replace("cd", "X"), "abcdef\n", "abXef\n"},
      {"aa by a", Replace("aa", "a"), "aaaa\n", "aa\n"},
      {"a by aa ends after one pass", Replace("a", "aa"), "aa\n", "aaaa\n"},
      {"trail byte equal to A is no match", Replace("A", "Z"), "\x81\x41\x41\n", "\x81\x41Z\n"},
      {"letter case counts", Replace("A", "Z"), "aA\n", "aZ\n"},
      {"empty from does nothing", Replace("", "zzz"), "abc\n", "abc\n"},
      {"empty to deletes", Replace("b", ""), "abcb\n", "ac\n"},
      {"the terminator is a byte like any other", Replace("\n", "<LF>"), "ab\n", "ab<LF>"},
      {"Chinese word", Replace("\xBE\xAF\xB8\xE6", "W"), "x\xBE\xAF\xB8\xE6y\n", "xWy\n"},
      {"no match across characters", Replace("\xAF\xB8", "W"), "\xBE\xAF\xB8\xE6\n",
       "\xBE\xAF\xB8\xE6\n"},
      {"NUL is data", Replace(std::string("\0", 1), "0"), std::string("a\0b\n", 4), "a0b\n"},
  });
}

// In a single-byte code page every byte starts a character, so both A bytes match.
TEST(EditLine, ReplaceStepsByBytesInSingleByteCodePages) {
  ExpectEdits({{"trail-looking byte matches", Replace("A", "Z"), "\x81\x41\x41\n", "\x81ZZ\n"}},
              SINGLE_BYTE);
}

// A line stays whole when its length less one is reached by head plus tail. For "abcdef\n" (7
// bytes), 3 + 3 reaches 6. For `Keep(0,5)` on "abcdefgh\n", 5 is below 8, so "defgh\n" is kept.
// With no terminator, `Keep(3,2)` on "abcdef" reaches 6 - 1 = 5 and stays whole. Every byte of the
// terminator's class inside the line is also removed.
TEST(EditLine, KeepTakesHeadAndTailAroundTheTerminator) {
  ExpectEdits({
      {"head 2 tail 2", Keep(2, 2), "abcdef\n", "abef\n"},
      {"head 3 tail 3 is unchanged", Keep(3, 3), "abcdef\n", "abcdef\n"},
      {"head 0 tail 2", Keep(0, 2), "abcdef\n", "ef\n"},
      {"head 2 tail 0 keeps the LF", Keep(2, 0), "abcdef\n", "ab\n"},
      {"negative tail drops the terminator", Keep(2, -1), "abcdef\n", "ab"},
      {"no terminator", Keep(2, 2), "abcdef", "abef"},
      {"no terminator is one byte stricter", Keep(3, 2), "abcdef", "abcdef"},
      {"CR class removes every CR", Keep(1, 1), "a\rbcd\r", "ad\r"},
      {"LF class removes every LF", Keep(1, 1), "a\nbcd\n", "ad\n"},
      {"negative head keeps no head", Keep(-1, 2), "abcdef\n", "ef\n"},
      {"negative head eases the threshold", Keep(-1, 7), "abcdef\n", "abcdef\n"},
      {"tail longer than rest", Keep(0, 5), "abcdefgh\n", "defgh\n"},
      {"huge counts do not overflow", Keep(INT32_MAX, INT32_MAX), "abcdef\n", "abcdef\n"},
      {"head splits a character", Keep(1, 0), "\xBE\xAF\xB8\xE6\n", "\xBE\n"},
  });
}

// The threshold comes first, whatever the sign of the tail: a line whose
// length less one is reached by head + tail stays whole, terminator and all.
// Only below it does a negative tail drop the terminator, however far the
// head then reaches.
TEST(EditLine, KeepThresholdComesBeforeANegativeTail) {
  // "one short of the threshold" traced: `Keep(7,-1)` on "abcdef\r\n" (8 bytes): 7 - 1 = 6 is
  // below 7. The head takes "abcdef\r", and the negative tail drops the LF.
  ExpectEdits({
      {"empty line, head 1 tail -1 reaches", Keep(1, -1), "\n", "\n"},
      {"CR line, a huge head reaches", Keep(1000, -2), "abc\r", "abc\r"},
      {"huge head", Keep(INT32_MAX, -1), "abcdef\n", "abcdef\n"},
      {"head and tail just reach", Keep(8, -1), "abcdef\r\n", "abcdef\r\n"},
      {"no terminator, just reached", Keep(3, -1), "abc", "abc"},
      {"head past the whole line, below", Keep(3, -3), "b\n", "b"},
      {"head past an empty line, below", Keep(1, -2), "\n", ""},
      {"CR line, head to its end, below", Keep(5, -2), "aaAa\r", "aaAa"},
      {"one short of the threshold", Keep(7, -1), "abcdef\r\n", "abcdef\r"},
      {"no head", Keep(0, -1), "abcdef\n", ""},
      {"no terminator, one short", Keep(2, -1), "abc", "ab"},
  });
}
// The reader ends a line at every LF, so a line's last CR or LF is its
// terminator even where stepping by characters would take it for the trail
// byte of a lone lead byte before it.
TEST(EditLine, TheLastCrOrLfIsTheTerminatorAfterALoneLeadByte) {
  // In "a\n\x81\n", the inner LF follows 'a' and so stands on a character start. `Add` puts "]" in
  // its place, as it does for every byte of the terminator's class, and the last LF stays the
  // terminator. In `\x81\r\x81\r`, the inner CR is a trail byte, so it is left alone.
  ExpectEdits({
      {"add after a lone lead byte", Add("", "]"), "\x81\n", "\x81]\n"},
      {"add, inner CR is a trail byte", Add("", "]"), "\x81\r\x81\r", "\x81\r\x81]\r"},
      {"add head ending in a lead byte", Add("\x81", "]"), "\n", "\x81]\n"},
      {"add, inner LF on a character start", Add("", "]"), "a\n\x81\n", "a]\x81]\n"},
      {"keep tail after a lone lead byte", Keep(0, 1), "ab\x81\r", "\x81\r"},
      {"keep, inner LF is a trail byte", Keep(1, 1), "a\x81\nb\x81\n", "a\x81\n"},
      {"keep, inner LF on a character start", Keep(1, 1), "a\nb\x81\n", "a\x81\n"},
  });
}

// A tail text replaces each byte of the terminator's class in the line. The class is taken after
// the head text is added, so `Add("x\r","]")` on "" gives "x]\r".
TEST(EditLine, AddPutsTextsAroundTheLineBeforeItsTerminator) {
  ExpectEdits({
      {"LF line", Add("[", "]"), "abcdef\n", "[abcdef]\n"},
      {"no terminator", Add("[", "]"), "abcdef", "[abcdef]"},
      {"every CR is replaced", Add("[", "]"), "a\rb\r", "[a]b]\r"},
      {"empty line", Add("[", "]"), "", "[]"},
      {"only a tail", Add("", "]"), "\n", "]\n"},
      {"class taken after the head is added", Add("x\r", "]"), "", "x]\r"},
      {"empty texts change nothing", Add("", ""), "abc\n", "abc\n"},
  });
}

// A GB18030 four-byte character is a lead byte, a digit, a lead byte and a digit. It is stepped
// over whole, so no match begins at its third byte.
TEST(EditLine, GB18030FourByteCharactersAreSteppedOverWhole) {
  ExpectEdits(
      {
          {"the third byte of a four-byte character starts nothing", Replace("\x81\x31", "X"),
           "\x81\x30\x81\x31\n", "\x81\x30\x81\x31\n"},
          {"the second half of a four-byte character", Replace("\x82\x36", "X"),
           CJK_B_FIRST + "\n", CJK_B_FIRST + "\n"},
          {"a four-byte text across two four-byte characters", Replace(CJK_B_FIRST, "X"),
           "\x81\x30" + CJK_B_FIRST + "\x81\x30\n", "\x81\x30" + CJK_B_FIRST + "\x81\x30\n"},
          {"a four-byte text after a four-byte character", Replace(CJK_B_FIRST, "X"),
           "\x81\x30\x81\x30" + CJK_B_FIRST + "\n", "\x81\x30\x81\x30X\n"},
          {"a letter after a four-byte character", Replace("A", "Z"), CJK_B_FIRST + "A\n",
           CJK_B_FIRST + "Z\n"},
          {"two-byte characters when the fourth byte is no digit", Replace("\x81\x41", "X"),
           "\x81\x30\x81\x41\n", "\x81\x30X\n"},
      },
      GB18030);
}

// Each edit is off even with nonzero counts and texts. Whether the filter is on or off, no line
// must change, including empty ones and NUL bytes.
TEST(EditLine, OptionsOffChangeNothing) {
  LineOptions s;
  s.add = {false, "H", "T"};
  s.deletion = {false, 3, 3, true};
  s.replace = {false, "a", "b", true};
  s.keep = {false, 1, 1, true};
  for (bool filter : {false, true}) {
    s.filter.on = filter;
    for (const std::string& line : std::vector<std::string>{"", "abcdef\n", "a\r", "\xBE\xAF\n", std::string("\0\0", 2)}) {
      EXPECT_EQ(EditLine(s, GBK, line), line);
    }
  }
}

// With `Replace("ab","")` and `Delete(1,0)` on "abc\n": deleting first leaves "bc\n", where "ab"
// no longer occurs. Replacing first leaves "c\n", and the delete then takes the "c".
TEST(EditLine, TheFilterFlagChoosesTheOrderOfDeleteAndReplace) {
  LineOptions s = Replace("ab", "");
  s.deletion = Delete(1, 0).deletion;
  s.filter.on = true;
  EXPECT_EQ(EditLine(s, GBK, "abc\n"), "bc\n");  // delete, then replace
  s.filter.on = false;
  EXPECT_EQ(EditLine(s, GBK, "abc\n"), "\n");  // replace, then delete
}

TEST(EditLine, AllEditsRunReplaceDeleteKeepAdd) {
  LineOptions s = Replace("b", "BB");
  s.deletion = Delete(1, 1).deletion;
  s.keep = Keep(2, 1).keep;
  s.add = Add("<", ">").add;
  // "abcdefg\n" -> "aBBcdefg\n" -> "BBcdef\n" -> "BBf\n" -> "<BBf>\n"
  EXPECT_EQ(EditLine(s, GBK, "abcdefg\n"), "<BBf>\n");
}

// One editor applied line after line, including a 5000-byte line that grows fourfold, must give
// what a fresh `EditLine` gives each time. Default options make an identity editor.
TEST(LineEditor, ReusedEditorGivesTheSameResultsAsSingleEdits) {
  LineOptions s = Add("[", "]");
  s.replace = Replace("a", "aaaa").replace;
  LineEditor editor(s, GBK);
  EXPECT_FALSE(editor.IsIdentity());
  for (const std::string& line : std::vector<std::string>{"aaa\n", "", "xyz", "a\r\n", std::string(5000, 'a') + "\n"}) {
    EXPECT_EQ(std::string(editor.Apply(line)), EditLine(s, GBK, line));
  }
  EXPECT_TRUE(LineEditor(LineOptions{}, GBK).IsIdentity());
}

// The search walks characters from `from` and returns the byte offset of the first match that
// begins on a character start, or npos. A match may run past the end of the last character. An
// empty needle matches at `from` only when the haystack is not empty.
TEST(FindAtCharacterStart, MatchesOnlyWhereACharacterBegins) {
  const size_t none = std::string::npos;
  const struct {
    std::string haystack, needle;
    size_t from, expected;
  } cases[] = {
      {"\xB0\xA1\xB0\xA2\n", "\xA1\xB0", 0, none},
      {"\xB0\xA1\xB0\xA2\n", "\xB0\xA2", 0, 2},
      {"\x81\x41\x41", "A", 0, 2},
      {"\x81\x81\x81\x41", "\x41", 0, none},      // 81 81 | 81 41
      {"\x81\x81\x81\x41", "\x81\x41", 0, 2},
      {"a\x81\x81\x81\x41", "\x41", 0, none},     // a | 81 81 | 81 41
      {"a\x81\x81\x81\x41", "\x81\x81", 0, 1},
      {"\x81", "\x81", 0, 0},                     // a match may end inside a character
      {"ab", "", 0, 0},
      {"", "", 0, none},
      {"abcabc", "abc", 1, 3},
      {"\x81" "Aab", "ab", 1, 2},                   // the walk starts at 1: A | a | b
      {"\x81" "Aab", "Aa", 0, none},
      {"x\x81", "\x81\x41", 0, none},              // fewer bytes left than the word has
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.haystack) + " / " + ::testing::PrintToString(c.needle));
    EXPECT_EQ(FindAtCharacterStart(c.haystack, c.needle, c.from, GBK), c.expected);
  }
}

// GB18030 lead-digit pairs make four-byte characters, so a needle may begin only after one whole
// such character. A lead byte followed by a non-digit still forms a two-byte character.
TEST(FindAtCharacterStart, GB18030StepsOverFourByteCharacters) {
  const size_t none = std::string::npos;
  const struct {
    std::string haystack, needle;
    size_t from, expected;
  } cases[] = {
      {"\x95\x32\x82\x36\x82\x36", "\x82\x36", 0, 4},  // not from the third byte
      {"\x81\x30" + CJK_B_FIRST + "\x81\x30", CJK_B_FIRST, 0, none},
      {"\x81\x30\x81\x30" + CJK_B_FIRST, CJK_B_FIRST, 0, 4},
      {"a\x81\x30\x81\x30", "\x81\x30", 0, 1},
      {"\x81\x30\x81\x30", "\x81\x30", 2, 2},      // `from` is taken as a character start
      {"\x81\x81\x30\x81\x30", "\x30", 0, 2},      // 81 81 | 30 | 81 30
      {"\x81\x30\x81\x30" "0", "0", 0, 4},          // digits inside a character are no match
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.haystack) + " / " + ::testing::PrintToString(c.needle));
    EXPECT_EQ(FindAtCharacterStart(c.haystack, c.needle, c.from, GB18030), c.expected);
  }
}

}  // namespace
}  // namespace quillet
