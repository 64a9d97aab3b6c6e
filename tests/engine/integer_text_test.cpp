/*
 * Checks that `ParseCountText` reads a signed 32-bit count from text: it skips blanks and tabs
 * around the number, clamps out-of-range values to the int32 limits, and looks at no more than the
 * first 31 bytes. It refuses signed zero, inner blanks, hex and non-ASCII digits.
 * `FormatCountText` must write plain decimal that parses back to the same value.
 */
#include "quillet/integer_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

TEST(CountText, AcceptsAndRejectsByTheIntegerRules) {
  const struct {
    std::string text;
    std::optional<int32_t> expected;
  } cases[] = {
      {"0", 0},
      {"000", 0},
      {"007", 7},
      {" 12 ", 12},
      {"\t12\t", 12},
      {"+5", 5},
      {"-3", -3},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"99999999999", 2147483647},
      {"-99999999999", INT32_MIN},
      {"5" + std::string(40, ' ') + "x", 5},  // the x lies beyond the first 31 bytes
      {std::string(30, ' ') + "7", 7},
      {std::string(31, ' ') + "7", std::nullopt},  // the digit is never seen
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+0", std::nullopt},
      {"-0", std::nullopt},
      {"-", std::nullopt},
      {"12a", std::nullopt},
      {"1 2", std::nullopt},
      {"0x10", std::nullopt},
      {"abc", std::nullopt},
      {"\xEF\xBC\x91\xEF\xBC\x92", std::nullopt},  // full-width digits
      {"\xA3\xB1\xA3\xB2", std::nullopt},          // full-width digits in GBK
      {"0 ", 0},
      {"- 5", std::nullopt},
  };
  // A value of `std::nullopt` means the text must be refused, not read as 0.
  for (const auto& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(ParseCountText(c.text), c.expected);
  }
}

TEST(CountText, FormatsAsPlainDecimal) {
  EXPECT_EQ(FormatCountText(0), "0");
  EXPECT_EQ(FormatCountText(12), "12");
  EXPECT_EQ(FormatCountText(-3), "-3");
  EXPECT_EQ(FormatCountText(INT32_MIN), "-2147483648");
  // `007` is an octal literal, equal to 7.
  for (int32_t value : {0, 1, -1, 007, 2147483647, INT32_MIN}) {
    EXPECT_EQ(ParseCountText(FormatCountText(value)), value);
  }
}

}  // namespace
}  // namespace quillet
