/*
 * Tests OpenFailureText, which maps a hyperlink's open-failure code to a fixed English text, and
 * "Unknown Error (n) occurred." for any code it does not list. OpenFailureMessage puts a heading
 * and an empty line before that text.
 */
#include "open_failure_text.h"

#include <gtest/gtest.h>

namespace quillet::ui {
namespace {

TEST(OpenFailureText, KnownCodesHaveTheirOwnText) {
  EXPECT_EQ(OpenFailureText(31),
            "There is no application associated\nwith the given filename extension.");
  // The trailing space is part of the expected text.
  EXPECT_EQ(OpenFailureText(26), "A sharing violation occurred. ");
  EXPECT_EQ(OpenFailureText(0), "The operating system is out\nof memory or resources.");
  EXPECT_EQ(OpenFailureText(32), "The specified dynamic-link library was not found.");

  // Each of these thirteen codes has its own text, never the unknown one.
  for (int code : {0, 2, 3, 5, 8, 11, 26, 27, 28, 29, 30, 31, 32}) {
    EXPECT_EQ(OpenFailureText(code).find("Unknown Error"), std::string::npos) << code;
  }
}

TEST(OpenFailureText, OtherCodesAreUnknownWithTheCodeInSignedDecimal) {
  struct Case {
    int code;
    const char* text;
  } const cases[] = {
      {1, "Unknown Error (1) occurred."},
      {4, "Unknown Error (4) occurred."},
      {33, "Unknown Error (33) occurred."},
      {-5, "Unknown Error (-5) occurred."},
      {2147483647, "Unknown Error (2147483647) occurred."},
  };
  // The code is printed as signed decimal, including negative codes and INT_MAX.
  for (const Case& c : cases) EXPECT_EQ(OpenFailureText(c.code), c.text);
}

TEST(OpenFailureMessage, PutsTheHeadingAndAnEmptyLineFirst) {
  EXPECT_EQ(OpenFailureMessage(31),
            "Unable to open hyperlink:\n\nThere is no application associated\n"
            "with the given filename extension.");
  EXPECT_EQ(OpenFailureMessage(1), "Unable to open hyperlink:\n\nUnknown Error (1) occurred.");
}

}  // namespace
}  // namespace quillet::ui
