// The engine's UTF-8 spelling of Windows file names: one spelling per name,
// and bytes that spell no name are refused rather than guessed at.
#include "quillet/path_text.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(PathText, NamesRoundTripWithOneSpellingEach) {
  const struct {
    std::u16string wide;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"C:\\in.txt", "C:\\in.txt"},
      {u"D:\\\uD55C\uAE00.txt", "D:\\\xED\x95\x9C\xEA\xB8\x80.txt"},            // 한글
      {u"\u4E2D\u6587", "\xE4\xB8\xAD\xE6\x96\x87"},                            // 中文
      {u"\u00E9\u07FF\u0800\uFFFF", "\xC3\xA9\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},  // length edges
      {u"\U0001F600.txt", "\xF0\x9F\x98\x80.txt"},  // a pair: the character's four bytes
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {std::u16string(u"a") + char16_t(0xD800) + u"b", "a\xED\xA0\x80" "b"},  // lone high
      {std::u16string(u"a") + char16_t(0xDC00), "a\xED\xB0\x80"},              // lone low
      {std::u16string(1, char16_t(0xDC00)) + char16_t(0xD800), "\xED\xB0\x80\xED\xA0\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(PathFromUtf16(c.wide), c.utf8);
    const std::optional<std::u16string> back = PathToUtf16(c.utf8);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.wide);
  }
}

TEST(PathText, BytesThatSpellNoNameAreRefused) {
  const std::string refused[] = {
      "\x80",                      // a continuation byte alone
      "a\xC3",                     // cut short
      "\xE4\xB8",                  // cut short
      "\xC0\xAF",                  // overlong '/'
      "\xC1\xBF",                  // overlong
      "\xE0\x80\xAF",              // overlong '/'
      "\xF0\x80\x80\xAF",          // overlong '/'
      "\xF4\x90\x80\x80",          // beyond U+10FFFF
      "\xF8\x88\x80\x80\x80",      // five-byte form
      "\xFF",
      "\xE4\x41\xAD",              // a letter inside a character
      "\xBE\xAF\xB8\xE6",          // GBK bytes (警告) are not UTF-8
      "\xED\xA0\xBD\xED\xB8\x80",  // a pair as two three-byte forms: U+1F600 has its own
  };
  for (const std::string& bytes : refused) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    EXPECT_FALSE(PathToUtf16(bytes).has_value());
  }
}

}  // namespace
}  // namespace quillet
