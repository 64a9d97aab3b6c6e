#include "search/word_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillet/typed_words.h"
#include "test_options.h"

namespace quillet {
namespace {

using testing::GB18030;
using testing::GBK;
using testing::SINGLE_BYTE;

// The cases below give the words as the dialog's field holds them.
std::vector<std::string> Typed(const std::string& typed, const CodePage& codePage) {
  return SplitFilterWords(typed, codePage);
}

TEST(SplitFilterWords, CutsAtSeparatorsUntilOneStandsAtTheStart) {
  const struct {
    std::string words;
    std::vector<std::string> expected;
  } cases[] = {
      {"apple;;pear", {"apple", "pear"}},
      {"apple", {"apple"}},
      {";;apple", {";;apple"}},
      {"apple;;;;pear", {"apple", ";;pear"}},
      {"a;;;b", {"a", ";b"}},
      {"apple;;", {"apple", ""}},
      {"", {""}},
      {"a;b", {"a;b"}},
      {"a;;b;;c", {"a", "b", "c"}},
      // 0xBB is a lead byte and takes the ';' after it as its trail, so the
      // first ";;" that starts a character stands at position 2, not 1.
      {"\xBB;;;x", {"\xBB;", "x"}},
      {"\xBB;;x", {"\xBB;;x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(SplitFilterWords(c.words, GBK), c.expected);
  }
}

TEST(LineMatchesFilter, FindsAnyWordFromACharacterStart) {
  const struct {
    std::string words, line;
    bool expected;
  } cases[] = {
      {"apple;;pear", "green apple\n", true},
      {"apple;;pear", "pearl\n", true},
      {"apple;;pear", "Pear\n", false},
      {"apple;;pear", "ap ple\n", false},
      {"apple", "pineapple\n", true},
      {";;apple", "apple\n", false},
      {";;apple", "x;;apple\n", true},
      {"apple;;;;pear", "pear\n", false},
      {"apple;;;;pear", "x;;pear\n", true},
      {"a;;;b", ";b\n", true},
      {"apple;;", "anything\n", true},
      {"apple;;", "\n", true},
      {"", "\n", true},
      {"", "", false},  // no position is tried in an empty line under GBK
      {"x", "", false},
      {"A", "\x81\x41\n", false},
      {"A", "BA\n", true},
      {"\xA1\xB0", "\xB0\xA1\xB0\xA2\n", false},
      {"\xB0\xA2", "\xB0\xA1\xB0\xA2\n", true},
      {"\xBE\xAF\xB8\xE6", "disk \xBE\xAF\xB8\xE6\n", true},
      {"\n", "abc\n", true},  // the LF is part of the searched text
      {"c\n", "abc\n", true},
      {std::string("\0", 1), std::string("a\0b\n", 4), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words) + " in " + ::testing::PrintToString(c.line));
    EXPECT_EQ(LineMatchesFilter(c.line, Typed(c.words, GBK), GBK), c.expected);
    for (const WordSearchMethod method :
         {WordSearchMethod::FirstBytes, WordSearchMethod::Automaton}) {
      EXPECT_EQ(WordFilter(Typed(c.words, GBK), GBK, method).Matches(c.line), c.expected);
    }
  }
}

// GB18030's four-byte characters: a lead byte, a digit, a lead byte, a digit.
TEST(LineMatchesFilter, StepsOverFourByteCharactersInGb18030) {
  const struct {
    std::string words, line;
    bool expected;
  } cases[] = {
      {"\x95\x32\x82\x36", "\x81\x30\x95\x32\x82\x36\x81\x30\n", false},
      {"\x95\x32\x82\x36", "\xB0\xA1\x95\x32\x82\x36\n", true},
      {"\x82\x30", "\x81\x30\x82\x30\n", false},
      {"\x81\x30", "\x81\x30\x82\x30\n", true},
      {"\x82\x30;;x", "\x81\x30\x82\x30\x82\x30\n", true},
      {"\n", "\x81\x30\x81\n", false},  // 81 30 is one character, 81 0A another
      {"", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words) + " in " + ::testing::PrintToString(c.line));
    EXPECT_EQ(LineMatchesFilter(c.line, Typed(c.words, GB18030), GB18030), c.expected);
  }
}

TEST(LineMatchesFilter, SingleByteCodePagesTryEveryByte) {
  EXPECT_TRUE(LineMatchesFilter("\x81\x41\n", {"A"}, SINGLE_BYTE));
  EXPECT_TRUE(LineMatchesFilter("", {""}, SINGLE_BYTE));
  EXPECT_FALSE(LineMatchesFilter("", {"x"}, SINGLE_BYTE));
}

// Words handed as a list are taken whole: no ";;" inside one cuts it, and a
// list without words keeps no line.
TEST(LineMatchesFilter, ListedWordsAreTakenWhole) {
  const struct {
    std::vector<std::string> words;
    std::string line;
    bool expected;
  } cases[] = {
      {{"a;;b"}, "a;;b\n", true},
      {{"a;;b"}, "a\n", false},
      {{"x;", "y"}, "x;\n", true},
      {{"x;", "y"}, "x\n", false},
      {{";;"}, "1;;2\n", true},
      {{}, "anything\n", false},
      {{}, "\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words) + " in " + ::testing::PrintToString(c.line));
    EXPECT_EQ(LineMatchesFilter(c.line, c.words, GBK), c.expected);
    for (const WordSearchMethod method :
         {WordSearchMethod::FirstBytes, WordSearchMethod::Automaton}) {
      EXPECT_EQ(WordFilter(c.words, GBK, method).Matches(c.line), c.expected);
    }
  }
}

}  // namespace
}  // namespace quillet
