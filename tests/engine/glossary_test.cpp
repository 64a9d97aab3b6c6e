// A glossary replaces, at each character start, the longest FROM that begins there, and
// never searches its own replacements: a table of the rules, and random glossaries held
// to a plain reference that tries every pair at every character start.
#include "search/glossary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "edits/pattern_edits.h"
#include "io/text_line_writer.h"
#include "quillet/memory_files.h"
#include "reference_glossary.h"
#include "simd/simd_level.h"

namespace quillet {
namespace {

// `Replaced` builds a glossary for one code page (936 unless given) and letter case, and returns
// what `ReplaceAll` writes for one line.
std::string Replaced(const std::vector<GlossaryPair>& pairs, const std::string& line,
                     int codePage = 936, LetterCase letterCase = LetterCase::Exact) {
  const Glossary glossary(pairs, CodePage::FromNumber(codePage), letterCase);
  std::string out;
  glossary.ReplaceAll(line, out);
  return out;
}

// Trace of the first row: at byte 0 of "abcab", "abc" is the longest FROM, so it gives Y; the
// search resumes at byte 3, where "ab" gives X, making "YX". In "AB" the inserted B is never
// searched again, so only the original B becomes C. In code page 936, `\x81 A` is one character,
// so its A is no match.
TEST(Glossary, FollowsItsRules) {
  struct Case {
    const char* what;
    std::vector<GlossaryPair> pairs;
    std::string line;
    LetterCase letterCase;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"the longest FROM wins", {{"ab", "X"}, {"abc", "Y"}}, "abcab", LetterCase::Exact, "YX"},
      {"whatever the order of the pairs", {{"abc", "Y"}, {"ab", "X"}}, "abcab",
       LetterCase::Exact, "YX"},
      {"replacements do not chain", {{"A", "B"}, {"B", "C"}}, "AB", LetterCase::Exact, "BC"},
      {"the leftmost start first", {{"bc", "1"}, {"ab", "2"}}, "abc", LetterCase::Exact, "2c"},
      {"no match from a trail byte", {{"A", "x"}}, "\x81" "AA", LetterCase::Exact, "\x81" "Ax"},
      {"Chinese terms", {{"\xD6\xD0", "zh"}, {"\xD6\xD0\xCE\xC4", "Chinese"}},
       "\xD6\xD0\xCE\xC4\xD6\xD0", LetterCase::Exact, "Chinesezh"},
      {"a term not found from the middle of a character", {{"\xD0\xD6", "x"}},
       "\xD6\xD0\xD6\xD0", LetterCase::Exact, "\xD6\xD0\xD6\xD0"},
      {"letters fold when ignoring case", {{"Error", "E"}}, "ERROR error", LetterCase::Ignore,
       "E E"},
      {"trail bytes never fold", {{"\x81" "a", "x"}}, "\x81" "A\x81" "a", LetterCase::Ignore,
       "\x81" "Ax"},
      {"the first of two equal FROMs counts", {{"a", "1"}, {"a", "2"}}, "a", LetterCase::Exact,
       "1"},
      {"an empty FROM is left out", {{"", "x"}, {"b", "y"}}, "ab", LetterCase::Exact, "ay"},
      {"an empty TO deletes", {{"b", ""}}, "abba", LetterCase::Exact, "aa"},
      {"a FROM of one byte before any byte", {{"a", "x"}, {"bcd", "y"}},
       "a\xFF" "a\x80" "a\x01" "bcd\xFF" "a", LetterCase::Exact,
       "x\xFF" "x\x80" "x\x01" "y\xFF" "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Replaced(c.pairs, c.line, 936, c.letterCase), c.expected) << c.what;
  }
}

// Copies each pair's FROM and TO into the reference's own pair type, in the same order. Keeping
// the order matters because the first of two equal FROMs wins.
std::vector<fuzz::ReferencePair> ReferencePairs(const std::vector<GlossaryPair>& pairs) {
  std::vector<fuzz::ReferencePair> out;
  for (const GlossaryPair& pair : pairs) out.push_back({pair.from, pair.to});
  return out;
}

std::string ReferenceReplaced(const std::vector<GlossaryPair>& pairs, std::string_view line,
                              const CodePage& page, bool ignoreCase) {
  // The reference tries every pair at every character start of the line.
  return fuzz::ReferenceGlossaryLine(ReferencePairs(pairs), line, page, ignoreCase);
}

TEST(Glossary, AgreesWithTryingEveryPairAtEveryCharacterStart) {
  const std::string alphabet = std::string("aAb\x81\x30\x41\xD6\xD0", 8);
  std::mt19937 random(1213);
  // `text` draws a length from 0 to `most` inclusive, then fills it from `alphabet`. The alphabet
  // holds the lead byte `\x81`, the digit `\x30` and both cases of a letter, which together make
  // double-byte characters, GB18030 four-byte sequences and case folds.
  const auto text = [&](size_t most) {
    std::string out(random() % (most + 1), ' ');
    for (char& c : out) c = alphabet[random() % alphabet.size()];
    return out;
  };
  // FROMs of up to 4 bytes, and longer ones (the start tables take the first 4 bytes of
  // those).
  for (const auto& [number, longestFrom] : {std::pair{936, 4}, {54936, 4}, {1252, 4}, {936, 9},
                                            {54936, 9}, {1252, 9}}) {
    const CodePage page = CodePage::FromNumber(number);
    // Each round draws 1 to 6 pairs and a line of up to 30 bytes. Odd rounds ignore case, so both
    // letter-case modes meet every code page and FROM length.
    for (int round = 0; round < 3000; ++round) {
      std::vector<GlossaryPair> pairs(1 + random() % 6);
      for (GlossaryPair& pair : pairs) pair = {text(longestFrom), text(3)};
      const std::string line = text(30);
      const bool ignoreCase = round % 2 == 1;
      const Glossary glossary(pairs, page, ignoreCase ? LetterCase::Ignore : LetterCase::Exact);
      std::string out;
      glossary.ReplaceAll(line, out);
      // `ASSERT_EQ` stops at the first disagreement and prints the line, so one bad glossary does
      // not flood the output.
      ASSERT_EQ(out, ReferenceReplaced(pairs, line, page, ignoreCase))
          << "code page " << number << ", line " << testing::PrintToString(line);
    }
  }
}

// Random glossaries over random texts of a few bytes that make many matches, candidates
// and lead-byte runs, as lines long enough for many words of 64 places and several
// chunks of them.
class RandomGlossaries {
 public:
  explicit RandomGlossaries(unsigned seed) : random_(seed) {}

  // The alphabet adds `\xB0\xA1` and `\r` to the one used above. Lengths run from 0 to `most`.
  std::string Text(size_t most) {
    static const std::string alphabet("aAb\x81\x30\x41\xD6\xD0\xB0\xA1\r", 11);
    std::string out(random_() % (most + 1), ' ');
    for (char& c : out) c = alphabet[random_() % alphabet.size()];
    return out;
  }
  // Each glossary gets 1 to 8 pairs. A FROM has 0 to between 1 and 8 bytes, so empty FROMs also
  // occur. A TO has up to 1 or up to 9 bytes, with even odds.
  std::vector<GlossaryPair> Pairs() {
    std::vector<GlossaryPair> pairs(1 + random_() % 8);
    for (GlossaryPair& pair : pairs) pair = {Text(1 + random_() % 8), Text(random_() % 2 == 0 ? 1 : 9)};
    return pairs;
  }
  // A raw draw from the same generator, so every choice in a test follows from the one seed.
  unsigned Next() { return static_cast<unsigned>(random_()); }

 private:
  std::mt19937 random_;
};

const int CODE_PAGES[] = {936, 932, 54936, 51932, 65001, 1252};

// Every SIMD level the machine can run is checked on each code page. Lines are up to 300 bytes,
// and every tenth round up to 5000 bytes, to span many chunks. Every third round ignores case.
TEST(Glossary, LongLinesAtEveryVectorLevelAgreeWithThePlainRule) {
  RandomGlossaries random(1214);
  for (const SimdLevel level : RunnableSimdLevels()) {
    for (const int number : CODE_PAGES) {
      const CodePage page = CodePage::FromNumber(number);
      for (int round = 0; round < 150; ++round) {
        const std::vector<GlossaryPair> pairs = random.Pairs();
        const bool ignoreCase = round % 3 == 2;
        const std::string line = random.Text(round % 10 == 0 ? 5000 : 300);
        const Glossary glossary(pairs, page, ignoreCase ? LetterCase::Ignore : LetterCase::Exact,
                                level);
        // In a buffer of its exact size, so that the sanitizers see a read past its end.
        const std::vector<char> exact(line.begin(), line.end());
        std::string out;
        glossary.ReplaceAll(std::string_view(exact.data(), exact.size()), out);
        ASSERT_EQ(out, ReferenceReplaced(pairs, line, page, ignoreCase))
            << SimdLevelName(level) << ", code page " << number << ", line "
            << testing::PrintToString(line);
      }
    }
  }
}

// The block form's output, each line's own end kept; the line form is not asked for.
class BlockOnly : public EditedOutput {
 public:
  // Edited lines go to the writer with each line's own end kept.
  explicit BlockOnly(TextLineWriter& writer) : EditedOutput(writer, LineEnd::Keep) {}
  // Any call here means `ApplyToBlock` handed a line back instead of editing the block itself. The
  // test is then failed, and false is returned.
  bool EachLine(char*, size_t) override {
    ADD_FAILURE() << "the block was left to the line form";
    return false;
  }
};

TEST(Glossary, BlockFormAtEveryVectorLevelEditsEachLineAsThePlainRule) {
  RandomGlossaries random(1215);
  for (const SimdLevel level : RunnableSimdLevels()) {
    for (const int number : CODE_PAGES) {
      const CodePage page = CodePage::FromNumber(number);
      for (int round = 0; round < 60; ++round) {
        std::vector<GlossaryPair> pairs = random.Pairs();
        // `Text` can draw `\r`, so it is taken out of every FROM. No FROM then holds a CR, while
        // TOs and line texts still may.
        for (GlossaryPair& pair : pairs) {
          pair.from.erase(std::remove(pair.from.begin(), pair.from.end(), '\r'), pair.from.end());
        }
        std::vector<ReplacePair> replacePairs;
        for (const GlossaryPair& pair : pairs) replacePairs.push_back({pair.from, pair.to});
        const bool ignoreCase = round % 3 == 2;
        std::string block;
        // From 0 to 11 lines are built, each ending in CRLF or LF at random. About one in four is
        // up to 3000 bytes long.
        for (int line = random.Next() % 12; line > 0; --line) {
          block += random.Text(random.Next() % 4 == 0 ? 3000 : 150);
          block += random.Next() % 2 == 0 ? "\r\n" : "\n";
        }
        std::string saved;
        TextOutput output(saved);
        TextLineWriter writer(output, 64);
        BlockOnly out(writer);
        const GlossaryEdit edit(replacePairs, ignoreCase, page, level);
        std::vector<char> edited(block.begin(), block.end());
        // The block is copied into `edited`, because `ApplyToBlock` is given a writable buffer.
        ASSERT_TRUE(edit.ApplyToBlock(edited.data(), edited.size(), out));
        // `saved` is compared only after the writer is closed.
        ASSERT_TRUE(writer.Close());
        // The reference edits the whole text line by line, ends included, so the block form must
        // match it line for line.
        ASSERT_EQ(saved, fuzz::ReferenceGlossaryText(ReferencePairs(pairs), block, page, ignoreCase))
            << SimdLevelName(level) << ", code page " << number << ", block "
            << testing::PrintToString(block);
      }
    }
  }
}

// Each FROM ends in ';', so no FROM is a prefix of another; for example, "term99;" cannot begin
// "term997;". The line holds every 997th term, k = 0, 997, …, 9969, 11 terms in all. Each must map
// to its own "<k>".
TEST(Glossary, TenThousandTermsEachFound) {
  std::vector<GlossaryPair> pairs;
  std::string line;
  std::string expected;
  for (int k = 0; k < 10000; ++k) {
    pairs.push_back({"term" + std::to_string(k) + ";", "<" + std::to_string(k) + ">"});
  }
  for (int k = 0; k < 10000; k += 997) {
    line += "term" + std::to_string(k) + "; ";
    expected += "<" + std::to_string(k) + "> ";
  }
  EXPECT_EQ(Replaced(pairs, line), expected);
}

}  // namespace
}  // namespace quillet
