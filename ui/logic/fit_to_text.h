// Where a static text item goes when it is shrunk or grown to its text.
#pragma once

#include <cstdint>

namespace quillet::ui {

// Static control style bits that decide the alignment (values of SS_*).
constexpr uint32_t STATIC_STYLE_CENTER = 0x0001;
constexpr uint32_t STATIC_STYLE_RIGHT = 0x0002;
constexpr uint32_t STATIC_STYLE_CENTERIMAGE = 0x0200;

struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const PixelRect& other) const {
    return left == other.left && top == other.top && right == other.right &&
           bottom == other.bottom;
  }
};

// The item's rectangle fitted to a text of textWidth x textHeight pixels,
// keeping the edge (or the centre) that the item's alignment style fixes.
// Centring moves both edges by half the difference, truncated toward zero, so
// a text larger than the item moves them outward.
PixelRect FitRectToText(const PixelRect& item, int textWidth, int textHeight, uint32_t style);

}  // namespace quillet::ui
