#include "quillet/code_page.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(CodePage, NamesMapToNumbers) {
  const struct {
    const char* name;
    int number;
    bool doubleByte;
  } cases[] = {
      {"GBK", 936, true},      {"gb2312", 936, true},   {"GB18030", 54936, true}, {"gb-18030", 54936, true},
      {"CP936", 936, true},    {"936", 936, true},      {"Big5", 950, true},
      {"BIG5-HKSCS", 950, true}, {"Shift_JIS", 932, true}, {"EUC-KR", 949, true},
      {"UTF-8", 65001, false}, {"utf8", 65001, false},  {"1252", 1252, false},
      {"CP54936", 54936, true}, {"cp65001", 65001, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<CodePage> page = CodePage::FromName(c.name);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->number(), c.number);
    EXPECT_EQ(page->IsDoubleByte(), c.doubleByte);
  }
  EXPECT_FALSE(CodePage::FromName("KLINGON").has_value());
  EXPECT_FALSE(CodePage::FromName("").has_value());
}

TEST(CodePage, LeadByteRangesFollowThePublishedTables) {
  const CodePage gbk = CodePage::FromNumber(936);
  EXPECT_FALSE(gbk.IsLeadByte(0x80));
  EXPECT_TRUE(gbk.IsLeadByte(0x81));
  EXPECT_TRUE(gbk.IsLeadByte(0xFE));
  EXPECT_FALSE(gbk.IsLeadByte(0xFF));
  EXPECT_FALSE(gbk.IsLeadByte('A'));

  const CodePage sjis = CodePage::FromNumber(932);
  EXPECT_TRUE(sjis.IsLeadByte(0x9F));
  EXPECT_FALSE(sjis.IsLeadByte(0xA0));  // half-width katakana are single bytes
  EXPECT_FALSE(sjis.IsLeadByte(0xDF));
  EXPECT_TRUE(sjis.IsLeadByte(0xE0));
  EXPECT_TRUE(sjis.IsLeadByte(0xFC));
  EXPECT_FALSE(sjis.IsLeadByte(0xFD));

  const CodePage single = CodePage::FromNumber(65001);
  for (int b = 0; b < 256; ++b) EXPECT_FALSE(single.IsLeadByte(static_cast<unsigned char>(b)));
}

TEST(CodePage, OnlyGB18030HasFourByteCharacters) {
  EXPECT_TRUE(CodePage::FromNumber(54936).HasFourByteCharacters());
  EXPECT_FALSE(CodePage::FromNumber(936).HasFourByteCharacters());
}

}  // namespace
}  // namespace quillet
