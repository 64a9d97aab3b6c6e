/*
 * Checks the command line's text conversion helpers. ConvertText moves bytes between character
 * sets and gives no value when the input is not valid in its set, when the target set cannot hold
 * a character, or when iconv does not know a name. IconvCharsetName turns code page numbers and
 * the spellings users write into names iconv accepts. IconvKnows asks iconv whether it knows a
 * name, NeedsConversion says whether two set names differ in effect, and IsValidUtf8 checks UTF-8
 * well-formedness.
 */
#include "text_conversion.h"

#include <gtest/gtest.h>

namespace quillet::cli {
namespace {

TEST(TextConversion, ConvertsBetweenTerminalAndFileCharacterSets) {
  EXPECT_EQ(ConvertText("\xE8\xAD\xA6\xE5\x91\x8A", "UTF-8", "GBK"), "\xBE\xAF\xB8\xE6");  // 警告
  EXPECT_EQ(ConvertText("\xBE\xAF\xB8\xE6", "GBK", "UTF-8"), "\xE8\xAD\xA6\xE5\x91\x8A");
  // Plain ASCII, including repeated ';' bytes, comes through unchanged between UTF-8 and CP936.
  EXPECT_EQ(ConvertText("a;;b", "UTF-8", "CP936"), "a;;b");
  // Empty input still gives a value: an empty string, not a failure.
  EXPECT_EQ(ConvertText("", "UTF-8", "GBK"), "");
  EXPECT_FALSE(ConvertText("\xF0\x9F\x98\x80", "UTF-8", "GBK").has_value()) << "no emoji in GBK";
  EXPECT_FALSE(ConvertText("\xFF", "UTF-8", "GBK").has_value()) << "invalid UTF-8";
  EXPECT_FALSE(ConvertText("x", "UTF-8", "NO-SUCH-SET").has_value());
}

TEST(TextConversion, NamesAndWhenToConvert) {
  EXPECT_EQ(IconvCharsetName("936"), "GBK");
  EXPECT_EQ(IconvCharsetName("65001"), "UTF-8");
  EXPECT_EQ(IconvCharsetName("GBK"), "GBK");
  // Code page numbers that glibc's iconv knows only by name, however written.
  for (const char* gb18030 : {"54936", "CP54936", "cp54936"}) {
    EXPECT_EQ(IconvCharsetName(gb18030), "GB18030") << gb18030;
    EXPECT_TRUE(IconvKnows(IconvCharsetName(gb18030))) << gb18030;
  }
  EXPECT_EQ(IconvCharsetName("CP65001"), "UTF-8");
  EXPECT_EQ(IconvCharsetName("CP936"), "GBK");
  // A CP prefix followed by something that is not a number is returned as written.
  EXPECT_EQ(IconvCharsetName("CPX"), "CPX");
  // The names users write, and the UTF-16 sets, whose texts are UTF-8.
  EXPECT_EQ(IconvCharsetName("koi8r"), "KOI8-R");
  EXPECT_EQ(IconvCharsetName("windows-1250"), "CP1250");
  EXPECT_EQ(IconvCharsetName("eucjp"), "EUC-JP");
  EXPECT_EQ(IconvCharsetName("UTF-16LE"), "UTF-8");
  EXPECT_EQ(IconvCharsetName("utf16be"), "UTF-8");
  for (const char* known : {"GBK", "CP936", "BIG5", "CP1252", "UTF-8", "GB18030", "ASCII"}) {
    EXPECT_TRUE(IconvKnows(known)) << known;
  }
  EXPECT_FALSE(IconvKnows("CP99999"));
  EXPECT_FALSE(IconvKnows("KLINGON"));
  EXPECT_TRUE(NeedsConversion("UTF-8", "GBK"));
  EXPECT_FALSE(NeedsConversion("ANSI_X3.4-1968", "GBK")) << "the C locale takes bytes as they are";
  // Two names for the same set need no conversion, however they are spelled.
  EXPECT_FALSE(NeedsConversion("GBK", "CP936"));
  EXPECT_FALSE(NeedsConversion("UTF-8", "utf8"));
}

TEST(TextConversion, RecognisesWellFormedUtf8) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("plain ASCII"));
  EXPECT_TRUE(IsValidUtf8("\xE8\xAD\xA6\xE5\x91\x8A"));
  EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
  EXPECT_FALSE(IsValidUtf8("\xBE\xAF\xB8\xE6")) << "GBK bytes";
  EXPECT_FALSE(IsValidUtf8("\xE8\xAD")) << "cut short";
  // The C0 lead byte can only begin an overlong form, so it is rejected even though it has a
  // continuation byte after it.
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF")) << "overlong";
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")) << "surrogate";
}

}  // namespace
}  // namespace quillet::cli
