/*
 * Checks how filter words are read and combined. FilterFileWords splits file text into one word
 * per line. ReadFilterFile reads a file into those words or reports the errno that stopped it.
 * ComposeFilterWords cuts each text at ";;" and adds the file words whole after them. The code
 * page passed to ComposeFilterWords decides where a character begins, so a ';' inside a two-byte
 * character cannot start a separator.
 */
#include "filter_words.h"

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "test_options.h"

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
  // Only LF ends a line. One CR just before it is dropped, a lone CR stays in the word, and
  // "a;b\r\r\n" keeps one of its two CRs. Empty lines give no word, but a line holding only a
  // space or a tab does, and other bytes are kept as they are.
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
  // Failure comes back in errorNumber: ENOENT for a missing file and EISDIR for a directory.
  EXPECT_EQ(ReadFilterFile(dir.File("missing.txt")).errorNumber, ENOENT);
  EXPECT_EQ(ReadFilterFile(dir.path()).errorNumber, EISDIR);
}

TEST(ComposeFilterWords, CutsEachTextAsTheDialogDoesAndTakesFileWordsWhole) {
  const CodePage& gbk = quillet::testing::GBK;
  const CodePage& single = quillet::testing::SINGLE_BYTE;
  const struct {
    const char* name;
    Words texts;
    std::optional<Words> fileWords;
    const CodePage& codePage;
    Words words;
    bool noWords;
  } cases[] = {
      {"one text is the dialog's field", {"a;;b"}, std::nullopt, single, {"a", "b"}, false},
      {"one text with a trailing separator", {"a;;"}, std::nullopt, single, {"a", ""}, false},
      {"one empty text", {""}, std::nullopt, single, {""}, false},
      {"texts add up", {"a", "b;;c"}, std::nullopt, single, {"a", "b", "c"}, false},
      {"file words follow", {"a"}, Words{"x", "y"}, single, {"a", "x", "y"}, false},
      {"file alone", {}, Words{"x"}, single, {"x"}, false},
      {"a file word holding the separator", {"a"}, Words{"x;;y"}, single, {"a", "x;;y"}, false},
      {"a file word ending in ';'", {}, Words{"x;", "y"}, single, {"x;", "y"}, false},
      {"a text ending in ';' beside another", {"x;", "y"}, std::nullopt, single, {"x;", "y"}, false},
      {"a separator the field keeps inside a word", {"a;;;;b", "c"}, std::nullopt, single,
       {"a", ";;b", "c"}, false},
      // 0x81 0x3B is one character in GBK: its ';' cannot begin a separator.
      {"a trail byte ';' under GBK", {"\x81;;;y"}, std::nullopt, gbk, {"\x81;", "y"}, false},
      {"the same bytes single-byte", {"\x81;;;y"}, std::nullopt, single, {"\x81", ";y"}, false},
      {"a file without words", {}, Words{}, single, {}, true},
      {"a file without words beside -f", {"a"}, Words{}, single, {"a"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // noWords is true only when there are no texts and the file gave an empty list. A file word
    // holding ";;" or ending in ';' stays whole. With a single-byte code page, "\x81;;;y" splits
    // at its first ";;" into "\x81" and ";y".
    const ComposedFilter composed = ComposeFilterWords(c.texts, c.fileWords, c.codePage);
    EXPECT_EQ(composed.words, c.words);
    EXPECT_EQ(composed.noWords, c.noWords);
  }
}

}  // namespace
}  // namespace quillet::cli
