// Regular expressions step whole characters of the files' code page: tables of patterns
// per character set, the replacement's group references, refused patterns, and a
// property that an escaped word is found exactly where the literal search finds it.
#include "search/regex_search.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "reference_search.h"
#include "text/character_rule.h"

namespace quillet {
namespace {

struct FindCase {
  const char* what;
  int codePage;
  std::string pattern;
  std::string line;
  bool ignoreCase;
  long begin;  // -1: no match
  long end;
};

class RegexFind : public testing::TestWithParam<FindCase> {};

TEST_P(RegexFind, MatchesWholeCharactersOnly) {
  const FindCase& c = GetParam();
  const CodePage page = CodePage::FromNumber(c.codePage);
  auto compiled = RegexSearch::Compile(c.pattern, page, c.ignoreCase);
  ASSERT_TRUE(compiled.search) << compiled.error;
  RegexMatch match;
  const bool found = compiled.search->Find(c.line, 0, match);
  if (c.begin < 0) {
    EXPECT_FALSE(found) << c.what;
    return;
  }
  ASSERT_TRUE(found) << c.what;
  size_t begin = 0;
  size_t end = 0;
  ASSERT_TRUE(match.Group(0, begin, end));
  EXPECT_EQ(begin, static_cast<size_t>(c.begin)) << c.what;
  EXPECT_EQ(end, static_cast<size_t>(c.end)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    CharacterSets, RegexFind,
    testing::Values(
        // GBK: 中 is D6 D0, 蟹 is D0 D6; 81 41 is a character whose trail byte is 'A'.
        FindCase{"GBK dot is one character", 936, "a.c", "a\xD6\xD0" "c", false, 0, 4},
        FindCase{"GBK two dots are two characters", 936, "a..c", "a\xD6\xD0" "c", false, -1, -1},
        FindCase{"GBK no match from a trail byte", 936, "\xD0\xD6", "\xD6\xD0\xD6\xD0", false, -1,
                 -1},
        FindCase{"GBK a trail byte is not a letter", 936, "A", "\x81" "A", false, -1, -1},
        FindCase{"GBK nor when ignoring case", 936, "a", "\x81" "A", true, -1, -1},
        FindCase{"GBK a letter after the character", 936, "a", "\x81" "Aa", true, 2, 3},
        FindCase{"GBK class of one character", 936, "[\xD6\xD0x]+", "y\xD6\xD0x\xD6\xD0", false,
                 1, 6},
        FindCase{"GBK \\d is ASCII digits", 936, "\\d+", "\xA3\xB1" "42", false, 2, 4},
        FindCase{"GBK ^ at the line start only", 936, "^\xD6\xD0", "a\xD6\xD0", false, -1, -1},
        FindCase{"GBK $ at the line end", 936, "\xD6\xD0$", "a\xD6\xD0", false, 1, 3},
        FindCase{"GBK ignore case folds ASCII", 936, "error", "E\xD6\xD0" "ERROR", true, 3, 8},
        // GB18030: 81 30 81 30 is one four-byte character.
        FindCase{"GB18030 dot is four bytes", 54936, "^.$", "\x81\x30\x81\x30", false, 0, 4},
        FindCase{"GB18030 no digit inside a character", 54936, "0", "\x81\x30\x81\x30", false,
                 -1, -1},
        // Big5: A4 40 is a character whose trail byte is '@'.
        FindCase{"Big5 no match on a trail byte", 950, "@", "\xA4\x40", false, -1, -1},
        FindCase{"Big5 a real @", 950, "@", "\xA4\x40@", false, 2, 3},
        // Shift_JIS: 83 5C has a backslash for its trail byte.
        FindCase{"Shift_JIS a trail backslash", 932, "\\\\", "\x83\x5C", false, -1, -1},
        FindCase{"Shift_JIS the character in a pattern", 932, "\x83\x5C+", "a\x83\x5C\x83\x5C",
                 false, 1, 5},
        // A single-byte code page: every byte is a character.
        FindCase{"CP1252 dot is one byte", 1252, "^.$", "\xE9", false, 0, 1},
        FindCase{"CP1252 ignore case is ASCII only", 1252, "\xC9", "\xE9", true, -1, -1}),
    [](const testing::TestParamInfo<FindCase>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

TEST(RegexSearch, SearchesFromAPositionWithoutMovingTheLineStart) {
  const CodePage gbk = CodePage::FromNumber(936);
  auto compiled = RegexSearch::Compile("^a|b", gbk, false);
  ASSERT_TRUE(compiled.search);
  RegexMatch match;
  ASSERT_TRUE(compiled.search->Find("aab", 1, match));
  size_t begin = 0;
  size_t end = 0;
  ASSERT_TRUE(match.Group(0, begin, end));
  EXPECT_EQ(begin, 2u);  // ^ does not match at the position the search starts from
}

TEST(RegexSearch, RefusedPatternsSayWhy) {
  const CodePage gbk = CodePage::FromNumber(936);
  for (const char* pattern : {"(", "a{2,1}", "[b-a]", "\\"}) {
    auto compiled = RegexSearch::Compile(pattern, gbk, false);
    EXPECT_FALSE(compiled.search) << pattern;
    EXPECT_FALSE(compiled.error.empty()) << pattern;
  }
}

struct ReplaceCase {
  std::string pattern;
  std::string replacement;
  std::string line;
  std::string expected;  // the line with its first match replaced
};

TEST(RegexReplacement, NamesGroupsByNumberAndName) {
  const CodePage gbk = CodePage::FromNumber(936);
  const std::vector<ReplaceCase> cases = {
      {"(\\d+)-(\\d+)", "$2-$1", "x12-34y", "x34-12y"},
      {"(?<year>\\d{4})", "[${year}]", "in 2024.", "in [2024]."},
      {"\xD6\xD0(.)", "$1$0", "\xD6\xD0\xCE\xC4", "\xCE\xC4\xD6\xD0\xCE\xC4"},
      {"b", "$$5", "abc", "a$5c"},
      {"(a)|(b)", "<$2>", "a", "<>"},  // a group that took no part is empty
      // '{' and '}' are GBK trail bytes: the name is walked a character at a time.
      {"(?<\xD6\xD0>x)", "${\xD6\xD0}", "x", "x"},
  };
  for (const ReplaceCase& c : cases) {
    auto compiled = RegexSearch::Compile(c.pattern, gbk, false);
    ASSERT_TRUE(compiled.search) << c.pattern << ": " << compiled.error;
    auto parsed = RegexReplacement::Parse(c.replacement, *compiled.search, gbk);
    ASSERT_TRUE(parsed.replacement) << c.replacement << ": " << parsed.error;
    RegexMatch match;
    ASSERT_TRUE(compiled.search->Find(c.line, 0, match)) << c.pattern;
    size_t begin = 0;
    size_t end = 0;
    ASSERT_TRUE(match.Group(0, begin, end));
    std::string out = c.line.substr(0, begin);
    parsed.replacement->AppendTo(out, c.line, match);
    out += c.line.substr(end);
    EXPECT_EQ(out, c.expected) << c.pattern << " -> " << c.replacement;
  }
}

TEST(RegexReplacement, RefusesWhatItCannotResolve) {
  const CodePage gbk = CodePage::FromNumber(936);
  auto compiled = RegexSearch::Compile("(a)(?<n>b)", gbk, false);
  ASSERT_TRUE(compiled.search);
  for (const char* text : {"$", "x$", "$x", "$3", "${m}", "${n", "${}"}) {
    auto parsed = RegexReplacement::Parse(text, *compiled.search, gbk);
    EXPECT_FALSE(parsed.replacement) << text;
    EXPECT_FALSE(parsed.error.empty()) << text;
  }
}

// A word with its ASCII punctuation escaped, as a pattern that means the word itself.
std::string Escaped(const std::string& word, const CodePage& page) {
  const CharacterRule characters(page);
  std::string out;
  for (size_t pos = 0; pos < word.size();) {
    const size_t length = characters.LengthWithin(word.data() + pos, word.size() - pos);
    const unsigned char byte = static_cast<unsigned char>(word[pos]);
    if (length == 1 && byte < 0x80 && !std::isalnum(byte)) out += '\\';
    out.append(word, pos, length);
    pos += length;
  }
  return out;
}

// Whether the word's last character is whole (a lead byte at its end would be cut).
bool EndsWithAWholeCharacter(const std::string& word, const CodePage& page) {
  const CharacterRule characters(page);
  size_t pos = 0;
  while (pos < word.size()) pos += characters.Length(word.data() + pos, word.size() - pos);
  return pos == word.size();
}

// Whether a lead byte and a digit stand in `text` at a character start without the lead
// byte and digit that would make them a four-byte character.
bool HasCutFourByteStart(const std::string& text, const CodePage& page) {
  const CharacterRule characters(page);
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = characters.Length(text.data() + pos, text.size() - pos);
    if (length == 2 && pos + 1 < text.size() && text[pos + 1] >= '0' && text[pos + 1] <= '9') {
      return true;
    }
    pos += length;
  }
  return false;
}

TEST(RegexSearch, AnEscapedWordIsFoundWhereTheLiteralSearchFindsIt) {
  const std::string alphabet = std::string("aA0\\@.[*\x81\x30\x40\x5C\xA4\xD6\xD0\xFE", 16);
  std::mt19937 random(20261213);
  for (int number : {936, 54936, 950, 932, 1252}) {
    const CodePage page = CodePage::FromNumber(number);
    int compared = 0;
    for (int round = 0; round < 4000; ++round) {
      const auto text = [&](size_t most) {
        std::string out(random() % (most + 1), ' ');
        for (char& c : out) c = alphabet[random() % alphabet.size()];
        return out;
      };
      const std::string line = text(24);
      const std::string word = text(4);
      if (word.empty() || !EndsWithAWholeCharacter(word, page)) continue;
      // A GB18030 lead byte and digit always start a four-byte character for the
      // patterns; where the bytes after them are no lead byte and digit, the text is no
      // GB18030 and the literal search takes the two bytes alone.
      if (number == 54936 && (HasCutFourByteStart(line, page) || HasCutFourByteStart(word, page))) {
        continue;
      }
      const bool ignoreCase = round % 2 == 1;
      auto compiled = RegexSearch::Compile(Escaped(word, page), page, ignoreCase);
      ASSERT_TRUE(compiled.search) << number << " " << compiled.error;
      RegexMatch match;
      size_t begin = std::string::npos;
      size_t end = 0;
      if (compiled.search->Find(line, 0, match)) match.Group(0, begin, end);
      EXPECT_EQ(begin, fuzz::ReferenceFind(line, word, 0, page, ignoreCase))
          << "code page " << number << ", word " << testing::PrintToString(word) << ", line "
          << testing::PrintToString(line);
      ++compared;
    }
    EXPECT_GT(compared, 1000) << number;
  }
}

}  // namespace
}  // namespace quillet
