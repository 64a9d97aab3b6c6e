/*
 * Tests how text typed into the dialog's text fields becomes the bytes written for a file of a
 * given code page. TypedTextFormOf sorts a code page into one of two forms: Utf8 or AnsiCodePage.
 * Utf8OfTypedText encodes UTF-16 as UTF-8 and returns std::nullopt for any unpaired surrogate.
 * TypedTextFits judges UTF-8 by itself and hands the ANSI form to a callback. SettingsForFile
 * starts from the record collected from the controls. For a UTF file it rebuilds the five text
 * fields from each field's own UTF-16 text; otherwise it keeps the collected ANSI bytes, and it
 * always leaves flags, counts and paths as collected.
 */
#include "typed_text_encoding.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "resource.h"

namespace quillet::ui {
namespace {

// Only 65001, 1200 and 1201 map to Utf8 in this table; double-byte pages and 65000 alike take
// AnsiCodePage.
TEST(TypedTextFormOf, UtfFilesTakeUtf8AndEveryOtherCodePageTheAnsiBytes) {
  const struct {
    int codePage;
    TypedTextForm form;
  } cases[] = {
      {65001, TypedTextForm::Utf8},         {1200, TypedTextForm::Utf8},
      {1201, TypedTextForm::Utf8},          {936, TypedTextForm::AnsiCodePage},
      {54936, TypedTextForm::AnsiCodePage}, {932, TypedTextForm::AnsiCodePage},
      {1252, TypedTextForm::AnsiCodePage},  {65000, TypedTextForm::AnsiCodePage},
  };
  for (const auto& c : cases) {
    // The code page number is streamed so that a failing row names itself.
    EXPECT_EQ(TypedTextFormOf(CodePage::FromNumber(c.codePage)), c.form) << c.codePage;
  }
}

TEST(Utf8OfTypedText, WritesEveryCharacterAndRefusesUnpairedSurrogates) {
  const struct {
    const char* name;
    std::u16string text;
    // An empty std::string means a successful encoding with no bytes, unlike std::nullopt, which
    // means refused. As a worked case, U+00E9 splits into 00011 and 101001, giving C3 A9; U+07FF
    // is the last two-byte value. For the pair D83D DE00, 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600, which gives F0 9F 98 80.
    std::optional<std::string> utf8;
  } cases[] = {
      {"empty", u"", std::string()},
      {"ASCII", u"a;;b", std::string("a;;b")},
      {"two-byte form", u"\u00E9\u07FF", std::string("\xC3\xA9\xDF\xBF")},
      {"Chinese", u"\u8B66\u544A", std::string("\xE8\xAD\xA6\xE5\x91\x8A")},
      {"Hangul, which GBK lacks", u"\uD55C", std::string("\xED\x95\x9C")},
      {"last of the three-byte form", u"\uFFFF", std::string("\xEF\xBF\xBF")},
      {"a pair: one four-byte character", u"x\U0001F600y", std::string("x\xF0\x9F\x98\x80y")},
      {"the last pair", u"\U0010FFFF", std::string("\xF4\x8F\xBF\xBF")},
      {"a high surrogate at the end", u"ab\xD83D", std::nullopt},
      {"a high surrogate before a letter", u"\xD83D" u"a", std::nullopt},
      {"two high surrogates", u"\xD83D\xD83D\xDE00", std::nullopt},
      {"a low surrogate alone", u"a\xDE00", std::nullopt},
      {"a pair in the wrong order", u"\xDE00\xD83D", std::nullopt},
  };
  // The row's name is streamed, because several rows share the same expected std::nullopt.
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8OfTypedText(c.text), c.utf8) << c.name;
  }
}

// The callback is counted as well as answered, so the test shows which form consults the system.
TEST(TypedTextFits, Utf8TakesEveryCharacterTheAnsiFormAsksTheSystem) {
  std::vector<std::u16string> asked;
  // The callback answers false for any text holding U+D55C and records every text it is asked
  // about.
  const auto ansiLacksHangul = [&](std::u16string_view text) {
    asked.emplace_back(text);
    return text.find(u'\uD55C') == std::u16string_view::npos;
  };
  EXPECT_TRUE(TypedTextFits(u"a\uD55Cb", TypedTextForm::Utf8, ansiLacksHangul));
  EXPECT_TRUE(TypedTextFits(u"\U0001F600", TypedTextForm::Utf8, ansiLacksHangul));
  // An unpaired surrogate fails in the UTF-8 form without the callback being asked.
  EXPECT_FALSE(TypedTextFits(u"a\xD83D", TypedTextForm::Utf8, ansiLacksHangul));
  EXPECT_TRUE(asked.empty()) << "UTF-8 does not ask the ANSI code page";

  EXPECT_FALSE(TypedTextFits(u"a\uD55Cb", TypedTextForm::AnsiCodePage, ansiLacksHangul));
  EXPECT_TRUE(TypedTextFits(u"\u8B66\u544A", TypedTextForm::AnsiCodePage, ansiLacksHangul));
  // The ANSI form asks once per call and passes the whole text, not single characters.
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"a\uD55Cb", u"\u8B66\u544A"}));
}

// The collected record reflects collecting in code page 936, while fields holds what the controls
// really contain. The two differ for the Hangul field and the emoji in the add-tail field.
class SettingsForFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    collected.filterEnabled = 1;
    collected.replaceEnabled = 1;
    collected.addEnabled = 0;
    collected.deleteEnabled = 1;
    collected.deleteHeadCount = 2;
    // A negative count is set here to show that SettingsForFile carries counts unchanged.
    collected.keepTailCount = -3;
    collected.sourcePath = "C:\\in.txt";
    collected.savePath = "C:\\out.txt";
    // What GetWindowTextA gives in code page 936: 警告, and "?" for Hangul.
    collected.filterWords = "\xBE\xAF\xB8\xE6;;x";
    collected.replaceFrom = "?";
    collected.replaceTo = "to";
    collected.addHead = "";
    collected.addTail = "tail";
  }

  // The fields' own texts, by id.
  std::map<int, std::u16string> fields = {
      {IDC_FILTER_WORDS, u"\u8B66\u544A;;x"}, {IDC_REPLACE_FROM, u"\uD55C"},
      {IDC_REPLACE_TO, u"to"},                {IDC_ADD_HEAD, u""},
      {IDC_ADD_TAIL, u"tail\U0001F600"},
  };
  // fields.at throws for an id that is not in the map, so SettingsForFile may ask only for the
  // five text field ids listed above.
  FieldText fieldText = [this](int id) { return fields.at(id); };
  ModifySettings collected;
};

// Compares every field except the five texts, that is flags, counts and both paths, which must
// survive SettingsForFile in every code page.
void ExpectSameExceptTexts(const ModifySettings& a, const ModifySettings& b) {
  EXPECT_EQ(a.addEnabled, b.addEnabled);
  EXPECT_EQ(a.deleteEnabled, b.deleteEnabled);
  EXPECT_EQ(a.replaceEnabled, b.replaceEnabled);
  EXPECT_EQ(a.filterEnabled, b.filterEnabled);
  EXPECT_EQ(a.deleteTailCount, b.deleteTailCount);
  EXPECT_EQ(a.deleteHeadCount, b.deleteHeadCount);
  EXPECT_EQ(a.savePath, b.savePath);
  EXPECT_EQ(a.sourcePath, b.sourcePath);
  EXPECT_EQ(a.keepEnabled, b.keepEnabled);
  EXPECT_EQ(a.keepTailCount, b.keepTailCount);
  EXPECT_EQ(a.keepHeadCount, b.keepHeadCount);
}

TEST_F(SettingsForFileTest, AnAnsiFileTakesTheCollectedBytes) {
  for (int codePage : {936, 1252, 54936}) {
    SCOPED_TRACE(codePage);
    const ModifySettings s = SettingsForFile(collected, CodePage::FromNumber(codePage), fieldText);
    ExpectSameExceptTexts(s, collected);
    // The bytes are copied as collected, so replaceFrom stays "?" even though its field held
    // U+D55C.
    EXPECT_EQ(s.filterWords, collected.filterWords);
    EXPECT_EQ(s.replaceFrom, collected.replaceFrom);
    EXPECT_EQ(s.replaceTo, collected.replaceTo);
    EXPECT_EQ(s.addHead, collected.addHead);
    EXPECT_EQ(s.addTail, collected.addTail);
  }
}

TEST_F(SettingsForFileTest, UtfFilesTakeEachFieldsTextInUtf8) {
  for (int codePage : {65001, 1200, 1201}) {
    SCOPED_TRACE(codePage);
    const ModifySettings s = SettingsForFile(collected, CodePage::FromNumber(codePage), fieldText);
    ExpectSameExceptTexts(s, collected);
    // Each text is the UTF-8 of the field's own text, so the Hangul lost in the ANSI bytes comes
    // back as ED 95 9C.
    EXPECT_EQ(s.filterWords, "\xE8\xAD\xA6\xE5\x91\x8A;;x");
    EXPECT_EQ(s.replaceFrom, "\xED\x95\x9C");
    EXPECT_EQ(s.replaceTo, "to");
    EXPECT_EQ(s.addHead, "");
    // The supplementary character, dropped from the collected bytes, comes back as four bytes.
    EXPECT_EQ(s.addTail, "tail\xF0\x9F\x98\x80");
  }
}

// Only the field of an option that is off can reach here with an unpaired surrogate.
TEST_F(SettingsForFileTest, AnUnpairedSurrogateBecomesTheReplacementCharacter) {
  // Two unpaired surrogates sit in one field: a high one before "b" and a low one at the end.
  fields[IDC_ADD_HEAD] = u"a\xD83D" u"b\xDE00";
  const ModifySettings s = SettingsForFile(collected, CodePage::FromNumber(65001), fieldText);
  // Unlike Utf8OfTypedText, which refuses such text, each surrogate is written as EF BF BD, the
  // UTF-8 of U+FFFD.
  EXPECT_EQ(s.addHead, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

}  // namespace
}  // namespace quillet::ui
