/*
 * Tests FitRectToText, which resizes a control's rectangle to its measured text, moving only the
 * edges that the static style leaves free. Left text keeps its left and top edges. Right text
 * keeps its right edge. Centred text moves each side in by half the spare width, rounded toward
 * zero, and centre-image does the same vertically.
 */
#include "fit_to_text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quillet::ui {

// Lets gtest print a failing PixelRect.
std::ostream& operator<<(std::ostream& out, const PixelRect& r) {
  return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

struct FitCase {
  const char* name;
  PixelRect item;
  int textWidth;
  int textHeight;
  uint32_t style;
  PixelRect expected;
};

TEST(FitRectToText, KeepsTheEdgesTheAlignmentFixes) {
  // Centred, {0,0,101,10} with width 50: the spare 51 halves to 25, giving {25,0,76,10}. With a
  // wider text, spare -5 halves to -2, so {10,0,20,10} becomes {8,0,22,10}.
  const FitCase cases[] = {
      {"left text keeps its top-left corner, grows", {10, 20, 30, 25}, 60, 12, 0, {10, 20, 70, 32}},
      {"left text keeps its top-left corner, shrinks", {10, 20, 300, 90}, 60, 12, 0,
       {10, 20, 70, 32}},
      {"centred loses half the spare width each side", {0, 0, 101, 10}, 50, 10,
       STATIC_STYLE_CENTER, {25, 0, 76, 10}},
      {"centred text wider than the item moves outward", {10, 0, 20, 10}, 15, 10,
       STATIC_STYLE_CENTER, {8, 0, 22, 10}},
      {"right keeps the right edge", {10, 5, 100, 40}, 30, 8, STATIC_STYLE_RIGHT,
       {70, 5, 100, 13}},
      {"centre wins over right when both bits are set", {0, 0, 101, 10}, 50, 10,
       STATIC_STYLE_CENTER | STATIC_STYLE_RIGHT, {25, 0, 76, 10}},
      {"centre-image halves the spare height", {0, 0, 40, 31}, 40, 12,
       STATIC_STYLE_CENTERIMAGE, {0, 9, 40, 22}},
      {"centre-image with a taller text moves both edges outward", {0, 10, 40, 18}, 40, 13,
       STATIC_STYLE_CENTERIMAGE, {0, 8, 40, 20}},
      {"centre and centre-image together", {0, 0, 101, 31}, 50, 12,
       STATIC_STYLE_CENTER | STATIC_STYLE_CENTERIMAGE, {25, 9, 76, 22}},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(FitRectToText(c.item, c.textWidth, c.textHeight, c.style), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace quillet::ui
