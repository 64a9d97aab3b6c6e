/*
 * Checks how CodePage turns names and numbers into character sets and what it then reports about
 * them. Lookups by name must accept several spellings of one set and give an empty result for
 * unknown or empty names. IsLeadByte is probed at the edges of each set's lead range. Form,
 * IsUtf16 and HasFourByteCharacters are checked on a few numbers, and every entry of
 * KnownEncodings must round-trip through its first name.
 */
#include "quillet/code_page.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// Several spellings share one number: "GBK", "gb2312", "CP936" and "936" all give 936, so FromName
// must accept differing case, hyphens, a CP prefix and bare digits.
TEST(CodePage, NamesMapToNumbers) {
  const struct {
    const char* name;
    int number;
    // Expected true for UTF-8 and UTF-16 as well, so IsDoubleByte marks sets whose characters can
    // span several bytes, not only exactly two.
    bool doubleByte;
  } cases[] = {
      {"GBK", 936, true},      {"gb2312", 936, true},   {"GB18030", 54936, true}, {"gb-18030", 54936, true},
      {"CP936", 936, true},    {"936", 936, true},      {"Big5", 950, true},
      {"BIG5-HKSCS", 950, true}, {"Shift_JIS", 932, true}, {"EUC-KR", 949, true},
      {"UTF-8", 65001, true},  {"utf8", 65001, true},   {"1252", 1252, false},
      {"CP54936", 54936, true}, {"cp65001", 65001, true}, {"EUC-JP", 51932, true},
      {"eucjp", 51932, true},  {"UTF-16LE", 1200, true}, {"utf16be", 1201, true},
      {"UTF-16", 1200, true},  {"KOI8-R", 20866, false}, {"koi8r", 20866, false},
      {"CP1250", 1250, false}, {"windows-1250", 1250, false}, {"CP437", 437, false},
      {"IBM437", 437, false},  {"ISO-8859-5", 28595, false}, {"iso_8859-15", 28605, false},
      {"latin1", 28591, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<CodePage> page = CodePage::FromName(c.name);
    // ASSERT ends this case before an empty optional would be dereferenced below.
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->number(), c.number);
    EXPECT_EQ(page->IsDoubleByte(), c.doubleByte);
  }
  // An unknown name and an empty name both give no page at all, not some default one.
  EXPECT_FALSE(CodePage::FromName("KLINGON").has_value());
  EXPECT_FALSE(CodePage::FromName("").has_value());
}

TEST(CodePage, LeadByteRangesFollowThePublishedTables) {
  const CodePage gbk = CodePage::FromNumber(936);
  // Both edges of the GBK lead range are tested: 0x80 and 0xFF lie outside it, 0x81 and 0xFE
  // inside, and an ASCII letter never leads.
  EXPECT_FALSE(gbk.IsLeadByte(0x80));
  EXPECT_TRUE(gbk.IsLeadByte(0x81));
  EXPECT_TRUE(gbk.IsLeadByte(0xFE));
  EXPECT_FALSE(gbk.IsLeadByte(0xFF));
  EXPECT_FALSE(gbk.IsLeadByte('A'));

  const CodePage sjis = CodePage::FromNumber(932);
  EXPECT_TRUE(sjis.IsLeadByte(0x9F));
  // Shift_JIS lead bytes fall in two ranges with a gap from 0xA0 to 0xDF between them; each side
  // of that gap is tested.
  EXPECT_FALSE(sjis.IsLeadByte(0xA0));  // half-width katakana are single bytes
  EXPECT_FALSE(sjis.IsLeadByte(0xDF));
  EXPECT_TRUE(sjis.IsLeadByte(0xE0));
  EXPECT_TRUE(sjis.IsLeadByte(0xFC));
  EXPECT_FALSE(sjis.IsLeadByte(0xFD));

  const CodePage single = CodePage::FromNumber(1252);
  // All 256 byte values are tried, and none may lead in a single-byte page.
  for (int b = 0; b < 256; ++b) EXPECT_FALSE(single.IsLeadByte(static_cast<unsigned char>(b)));

  const CodePage eucJp = CodePage::FromNumber(51932);
  EXPECT_TRUE(eucJp.IsLeadByte(0x8E));
  EXPECT_TRUE(eucJp.IsLeadByte(0x8F));
  EXPECT_FALSE(eucJp.IsLeadByte(0x90));
  EXPECT_TRUE(eucJp.IsLeadByte(0xA1));
  EXPECT_EQ(eucJp.Form(), CharacterForm::EucJp);
  EXPECT_EQ(CodePage::FromNumber(65001).Form(), CharacterForm::Utf8);
  EXPECT_TRUE(CodePage::FromNumber(1201).IsUtf16());
  EXPECT_FALSE(CodePage::FromNumber(65001).IsUtf16());
}

// Each set is named to the converter by a name the converter knows.
TEST(CodePage, EveryKnownSetHasItsFirstNameAsName) {
  // For each table entry the first name must lead back to the entry's number, and Name must return
  // that same first name.
  for (const EncodingNames& set : KnownEncodings()) {
    SCOPED_TRACE(set.names.front());
    const std::optional<CodePage> page = CodePage::FromName(set.names.front());
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->number(), set.number);
    EXPECT_EQ(page->Name(), set.names.front());
  }
  // A number with no table entry still gets a name: "CP" followed by its digits.
  EXPECT_EQ(CodePage::FromNumber(12345).Name(), "CP12345");
}

TEST(CodePage, OnlyGB18030HasFourByteCharacters) {
  EXPECT_TRUE(CodePage::FromNumber(54936).HasFourByteCharacters());
  EXPECT_FALSE(CodePage::FromNumber(936).HasFourByteCharacters());
}

}  // namespace
}  // namespace quillet
