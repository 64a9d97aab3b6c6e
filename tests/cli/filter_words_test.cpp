#include "filter_words.h"

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "search/word_filter.h"

namespace quillet::cli {
namespace {

using Words = std::vector<std::string>;

TEST(FilterFileWords, OneWordALineWithoutEmptyLines) {
  const struct {
    const char* content;
    Words words;
  } cases[] = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\n\r\n\nb", {"a", "b"}},
      {"\n\r\n", {}},
      {" \n\t\n", {" ", "\t"}},
      {"a\rb\n", {"a\rb"}},
      {"a;b\r\r\n", {"a;b\r"}},
      {"\xBE\xAF\xB8\xE6\r\n\xB4\xED\xCE\xF3", {"\xBE\xAF\xB8\xE6", "\xB4\xED\xCE\xF3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.content)));
    EXPECT_EQ(FilterFileWords(c.content), c.words);
  }
}

TEST(ReadFilterFile, ReadsTheWordsOrTellsWhyNot) {
  quillet::testing::TempDir dir;
  quillet::testing::WriteBytes(dir.File("words.txt"), "x\r\ny\r\n");
  const FilterFileReading read = ReadFilterFile(dir.File("words.txt"));
  EXPECT_EQ(read.errorNumber, 0);
  EXPECT_EQ(read.words, (Words{"x", "y"}));
  EXPECT_EQ(ReadFilterFile(dir.File("missing.txt")).errorNumber, ENOENT);
  EXPECT_EQ(ReadFilterFile(dir.path()).errorNumber, EISDIR);
}

TEST(ComposeFilterWords, JoinsTextsAndFileWordsSoThatTheEngineCutsThemBack) {
  const CodePage gbk = CodePage::FromNumber(936);
  const CodePage single = CodePage::FromNumber(1252);
  const struct {
    const char* name;
    Words texts;
    std::optional<Words> fileWords;
    const CodePage& codePage;
    const char* filterWords;
    FilterProblem problem;
    const char* word;
  } cases[] = {
      {"one text passes unchanged", {"a;;"}, std::nullopt, single, "a;;", FilterProblem::None, ""},
      {"one empty text", {""}, std::nullopt, single, "", FilterProblem::None, ""},
      {"texts are joined", {"a", "b;;c"}, std::nullopt, single, "a;;b;;c", FilterProblem::None, ""},
      {"file words follow", {"a"}, Words{"x", "y"}, single, "a;;x;;y", FilterProblem::None, ""},
      {"file alone", {}, Words{"x"}, single, "x", FilterProblem::None, ""},
      {"a word may start with ';'", {}, Words{"x", ";y"}, single, "x;;;y", FilterProblem::None, ""},
      {"an empty word takes every line", {"", "b"}, std::nullopt, single, "", FilterProblem::None, ""},
      {"an empty word from a trailing separator", {"a;;"}, Words{"x"}, single, "",
       FilterProblem::None, ""},
      {"a file without words", {}, Words{}, single, "", FilterProblem::NoWords, ""},
      {"a file without words beside -f", {"a"}, Words{}, single, "a", FilterProblem::None, ""},
      {"a word holding the separator", {"a"}, Words{"x;;y"}, single, "",
       FilterProblem::WordNotCombinable, "x;;y"},
      {"a word ending in ';'", {}, Words{"x;", "y"}, single, "", FilterProblem::WordNotCombinable,
       "x;"},
      {"a separator the engine keeps inside a word", {"a;;;;b", "c"}, std::nullopt, single, "",
       FilterProblem::WordNotCombinable, ";;b"},
      // 0x81 0x3B is one character in GBK: its ';' cannot begin a separator.
      {"a trail byte ';' under GBK", {}, Words{"\x81;", "y"}, gbk, "\x81;;;y", FilterProblem::None,
       ""},
      {"the same bytes single-byte", {}, Words{"\x81;", "y"}, single, "",
       FilterProblem::WordNotCombinable, "\x81;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ComposedFilter composed = ComposeFilterWords(c.texts, c.fileWords, c.codePage);
    EXPECT_EQ(composed.problem, c.problem);
    EXPECT_EQ(composed.filterWords, c.filterWords);
    EXPECT_EQ(composed.word, c.word);
    if (composed.problem == FilterProblem::None && !composed.filterWords.empty() &&
        c.texts.size() != 1) {
      Words expected;
      for (const std::string& text : c.texts) {
        for (const std::string& word : SplitFilterWords(text, c.codePage)) expected.push_back(word);
      }
      if (c.fileWords) expected.insert(expected.end(), c.fileWords->begin(), c.fileWords->end());
      EXPECT_EQ(SplitFilterWords(composed.filterWords, c.codePage), expected);
    }
  }
}

}  // namespace
}  // namespace quillet::cli
