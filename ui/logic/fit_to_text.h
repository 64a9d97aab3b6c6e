// Where a static text item goes when it is shrunk or grown to its text.
#pragma once

#include <cstdint>

#include "pixel_rect.h"

namespace quillet::ui {

// Static control style bits that decide the alignment (values of SS_*).
constexpr uint32_t STATIC_STYLE_CENTER = 0x0001;
constexpr uint32_t STATIC_STYLE_RIGHT = 0x0002;
constexpr uint32_t STATIC_STYLE_CENTERIMAGE = 0x0200;

// The item's rectangle fitted to a text of textWidth x textHeight pixels,
// keeping the edge (or the centre) that the item's alignment style fixes.
// Centring moves both edges by half the difference, truncated toward zero, so
// a text larger than the item moves them outward.
PixelRect FitRectToText(const PixelRect& item, int textWidth, int textHeight, uint32_t style);

}  // namespace quillet::ui
