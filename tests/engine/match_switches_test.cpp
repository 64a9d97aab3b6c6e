// The run-wide switches: letter case ignored by the filter and the replace
// search, counts of delete and keep in characters. Each case is checked on
// one line (the rule) and through the whole line loop (the block forms),
// with CR LF and LF line ends and read-ahead blocks of several sizes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edits/line_edit.h"
#include "run/line_loop.h"
#include "memory_files.h"
#include "quillet/typed_words.h"
#include "search/word_filter.h"
#include "test_options.h"

namespace quillet {
namespace {

using quillet::testing::MemoryInputFile;
using quillet::testing::MemoryOutputFile;

using quillet::testing::GB18030;
using quillet::testing::GBK;
using quillet::testing::SINGLE_BYTE;

// 错误 in GBK; U+20000 and U+0080 in GB18030, four bytes each.
const std::string CUO = "\xB4\xED";
const std::string WU = "\xCE\xF3";
const std::string CJK_B = "\x95\x32\x82\x36";
const std::string U80 = "\x81\x30\x81\x30";

// The line as the run saves it: CR LF for its LF.
std::string Saved(const std::string& line) {
  if (line.empty() || line.back() != '\n') return line;
  return line.substr(0, line.size() - 1) + "\r\n";
}

std::string RunLoop(const std::string& source, const LineOptions& options, const CodePage& codePage,
                    size_t block) {
  std::string saved;
  TextLineReader reader(std::make_unique<MemoryInputFile>(source), block);
  TextLineWriter writer(std::make_unique<MemoryOutputFile>(saved));
  RunLineLoop(reader, writer, options, codePage);
  EXPECT_TRUE(writer.Close());
  return saved;
}

struct SwitchCase {
  const char* name;
  LineOptions options;
  const CodePage& codePage;
  std::string before;  // one line, ending in LF
  std::string after;   // the edited line; empty when the filter drops it
};

// The rule on the line, then the loop on three copies of it, with CR LF and
// with LF, one-byte to default read-ahead blocks.
void ExpectCases(const std::vector<SwitchCase>& cases) {
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.options.filter.on) {
      EXPECT_EQ(EditLine(c.options, c.codePage, c.before), c.after);
    } else {
      const bool passes = WordFilter(c.options.filter.words, c.codePage, WordSearchMethod::Automatic,
                                     c.options.filter.ignoreCase ? LetterCase::Ignore : LetterCase::Exact)
                              .Matches(c.before);
      EXPECT_EQ(passes, !c.after.empty());
    }
    const std::string body = c.before.substr(0, c.before.size() - 1);
    for (const char* end : {"\r\n", "\n"}) {
      const std::string line = body + end;
      for (size_t block : {size_t{1}, size_t{5}, TextLineReader::DEFAULT_BLOCK_BYTES}) {
        SCOPED_TRACE(std::string(end == std::string("\n") ? "LF" : "CR LF") + ", block " +
                     std::to_string(block));
        EXPECT_EQ(RunLoop(line + line + line, c.options, c.codePage, block),
                  Saved(c.after) + Saved(c.after) + Saved(c.after));
      }
    }
  }
}

// The options with their switch on, unless told otherwise.
LineOptions Filter(std::vector<std::string> words, bool ignoreCase = true) {
  return testing::Filter(std::move(words), ignoreCase);
}
LineOptions Replace(std::string from, std::string to, bool ignoreCase = true) {
  return testing::Replace(std::move(from), std::move(to), ignoreCase);
}
LineOptions Delete(int32_t head, int32_t tail, bool chars = true) {
  return testing::Delete(head, tail, chars);
}
LineOptions Keep(int32_t head, int32_t tail, bool chars = true) {
  return testing::Keep(head, tail, chars);
}

// Long enough a line for the vector scans to look at it 16 or 32 bytes at a time.
const std::string PAD(40, '.');

TEST(IgnoreCase, FilterFoldsOnlyLettersThatStartACharacter) {
  // Nine more words that never match, so that the run's search is the automaton.
  const std::string many = ";;q1;;q2;;q3;;q4;;q5;;q6;;q7;;q8;;q9";
  std::vector<SwitchCase> cases;
  const struct {
    const char* name;
    std::string words;
    const CodePage& codePage;
    std::string line;
    bool passes;
  } table[] = {
      {"a small word finds a capital", "error", GBK, "An ERROR here\n", true},
      {"a capital word finds a small letter", "ERR", GBK, "err\n", true},
      {"a GBK trail byte A is no letter", "a", GBK, "\x81\x41\n", false},
      {"a GBK trail byte a is no letter", "A", GBK, "\x81\x61\n", false},
      {"the letter after the character folds", "a", GBK, "\x81\x41\x41\n", true},
      {"a word's own trail byte compares exactly", "\x81\x41", GBK, "\x81\x61\n", false},
      {"a word's own trail byte matches itself", "\x81\x61", GBK, "\x81\x61\n", true},
      {"two words alike but for a trail byte", "\x81\x41;;\x81\x61", GBK, "x\x81\x61\n", true},
      {"letters after a Chinese character", CUO + "ab", GBK, WU + CUO + "AB\n", true},
      {"a word crossing a trail byte", "ab", GBK, "\x81\x41" "B\n", false},
      {"after a four-byte character", "a", GB18030, CJK_B + "A\n", true},
      {"a four-byte character's bytes stay exact", U80 + "x", GB18030, U80 + "X\n", true},
      {"every byte folds in a single-byte code page", "a", SINGLE_BYTE, "\x81\x41\n", true},
  };
  for (const auto& t : table) {
    for (const std::string& words : {t.words, t.words + many}) {
      for (const std::string& pad : {std::string(), PAD}) {
        cases.push_back({t.name, Filter(SplitFilterWords(words, t.codePage)), t.codePage, pad + t.line, t.passes ? pad + t.line : ""});
      }
    }
  }
  // Without the switch, letter case counts.
  cases.push_back({"exact case", Filter({"error"}, false), GBK, "An ERROR here\n", ""});
  cases.push_back({"exact case, many words", Filter(SplitFilterWords("error" + many, GBK), false), GBK, "ERROR\n", ""});
  ExpectCases(cases);

  // The vector scan and the automaton, each asked directly.
  for (const auto& t : table) {
    SCOPED_TRACE(t.name);
    for (const WordSearchMethod method : {WordSearchMethod::FirstBytes, WordSearchMethod::Automaton}) {
      EXPECT_EQ(WordFilter(SplitFilterWords(t.words, t.codePage), t.codePage, method, LetterCase::Ignore).Matches(PAD + t.line),
                t.passes);
    }
  }
}

TEST(IgnoreCase, ReplaceFindsEitherCaseAndInsertsTheTextAsTyped) {
  std::vector<SwitchCase> cases = {
      {"both cases, the replacement as typed", Replace("ab", "Yz"), GBK, "AB-ab-aB\n", "Yz-Yz-Yz\n"},
      {"a GBK trail byte A is not the letter", Replace("a", "_"), GBK, "\x81\x41" "A\n", "\x81\x41_\n"},
      {"a Chinese character whose trail is a letter", Replace("\x81\x41", "X"), GBK,
       "\x81\x61\x81\x41\n", "\x81\x61X\n"},
      {"beside Chinese characters", Replace("Error", CUO + WU), GBK, "ERROR: " + CUO + "error\n",
       CUO + WU + ": " + CUO + CUO + WU + "\n"},
      {"replacement longer than the match", Replace("x", "XXL"), GBK, "x.X\n", "XXL.XXL\n"},
      {"four-byte characters stay exact", Replace("a", "b"), GB18030, CJK_B + "A" + U80 + "a\n",
       CJK_B + "b" + U80 + "b\n"},
      {"exact case without the switch", Replace("ab", "Yz", false), GBK, "AB-ab\n", "AB-Yz\n"},
  };
  for (SwitchCase& c : std::vector<SwitchCase>(cases)) {
    cases.push_back({c.name, c.options, c.codePage, PAD + c.before, PAD + c.after});
  }
  ExpectCases(cases);
}

TEST(CountCharacters, DeleteAndKeepNeverLeaveHalfACharacter) {
  const std::string line = CUO + WU + "ab\n";  // 错误ab: four characters and the LF
  ExpectCases({
      {"delete head 1", Delete(1, 0), GBK, line, WU + "ab\n"},
      {"delete tail 3", Delete(0, 3), GBK, line, CUO + "\n"},
      {"delete head 1 tail 2", Delete(1, 2), GBK, line, WU + "\n"},
      {"delete head 4 leaves the LF", Delete(4, 0), GBK, line, "\n"},
      {"delete head 5 empties", Delete(5, 0), GBK, line, ""},
      {"delete tail 4 leaves the LF", Delete(0, 4), GBK, line, "\n"},
      {"delete tail 5 empties", Delete(0, 5), GBK, line, ""},
      {"delete counts of zero or less", Delete(0, -3), GBK, line, line},
      {"delete bytes splits", Delete(1, 0, false), GBK, line, "\xED" + WU + "ab\n"},
      {"keep head 1 tail 1", Keep(1, 1), GBK, line, CUO + "b\n"},
      {"keep head 2 tail 0", Keep(2, 0), GBK, line, CUO + WU + "\n"},
      {"keep head 0 tail 3", Keep(0, 3), GBK, line, WU + "ab\n"},
      {"keep head 1 tail -1", Keep(1, -1), GBK, line, CUO},
      {"keep head 4 tail -1 drops the LF", Keep(4, -1), GBK, line, CUO + WU + "ab"},
      {"keep head 5 tail -1 reaches the threshold", Keep(5, -1), GBK, line, line},
      {"keep head -1 tail 1", Keep(-1, 1), GBK, line, "b\n"},
      {"keep threshold in characters", Keep(2, 2), GBK, line, line},
      {"keep one below the threshold", Keep(2, 1), GBK, line, CUO + WU + "b\n"},
      {"keep bytes splits", Keep(1, 1, false), GBK, line, "\xB4" "b\n"},
      {"GB18030 delete head 1", Delete(1, 0), GB18030, CJK_B + "x" + U80 + "\n", "x" + U80 + "\n"},
      {"GB18030 delete tail 1", Delete(0, 1), GB18030, CJK_B + "x" + U80 + "\n", CJK_B + "x\n"},
      {"GB18030 keep tail 1", Keep(0, 1), GB18030, CJK_B + "x" + U80 + "\n", U80 + "\n"},
      {"GB18030 keep head 1 tail -1", Keep(1, -1), GB18030, CJK_B + "x" + U80 + "\n", CJK_B},
      {"GB18030 two-byte beside four-byte", Keep(2, 0), GB18030, CUO + CJK_B + "x\n", CUO + CJK_B + "\n"},
      {"a lone lead byte before the LF is one character", Delete(0, 1), GBK, "ab\x81\n", "ab\n"},
      {"a lone lead byte kept alone", Keep(0, 1), GBK, "ab\x81\n", "\x81\n"},
      {"delete up to a lone lead byte", Delete(3, 0), GBK, "ab\x81\n", "\n"},
      {"keep head up to a lone lead byte", Keep(3, -1), GBK, "ab\x81\n", "ab\x81"},
      {"a trail byte like a letter", Keep(1, 0), GBK, "\x81\x41" "A\n", "\x81\x41\n"},
      {"single-byte code pages count bytes", Keep(1, 0), SINGLE_BYTE, CUO + "\n", "\xB4\n"},
  });
}

// Lines the reader never hands the block forms: a CR terminator, none at
// all, and CR bytes inside a line of class LF.
TEST(CountCharacters, TheTerminatorIsOneCharacterOfAnyClass) {
  for (const auto& c : std::vector<SwitchCase>{
           {"CR terminator", Delete(0, 1), GBK, CUO + WU + "\r", CUO + "\r"},
           {"no terminator", Delete(0, 1), GBK, CUO + WU, CUO},
           {"no terminator, all of it", Delete(0, 2), GBK, CUO + WU, ""},
           {"no terminator, the last character", Keep(0, 1), GBK, CUO + WU + "a", "a"},
           {"no terminator is one stricter", Keep(1, 1), GBK, CUO + WU + "a", CUO + WU + "a"},
           {"CR bytes in an LF line leave it", Keep(1, 1), GBK, CUO + "\r" + WU + "\rb\n", CUO + "b\n"},
           {"a CR after a lead byte stays in it", Keep(0, 1), GBK, "a\x81\rb\n", "b\n"},
           {"a lone lead byte at the end", Delete(1, 0), GBK, "\x81", ""},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EditLine(c.options, c.codePage, c.before), c.after);
  }
}

}  // namespace
}  // namespace quillet
