/*
 * Shrinks or grows a static item's rectangle to its text, the vertical and horizontal axes each on
 * their own.
 */
#include "fit_to_text.h"

namespace quillet::ui {

PixelRect FitRectToText(const PixelRect& item, int textWidth, int textHeight, uint32_t style) {
  PixelRect fitted = item;

  if (style & STATIC_STYLE_CENTERIMAGE) {
    // Item 21 high, text 10: the shift is 5, so the result is 11 high, because the odd pixel
    // stays. Item 100 wide, text 110: the shift is -5, so the edges move outward.
    const int shift = (item.bottom - item.top - textHeight) / 2;
    fitted.top += shift;
    fitted.bottom -= shift;
  } else {
    fitted.bottom = fitted.top + textHeight;
  }

  if (style & STATIC_STYLE_CENTER) {
    const int shift = (item.right - item.left - textWidth) / 2;
    fitted.left += shift;
    fitted.right -= shift;
  } else if (style & STATIC_STYLE_RIGHT) {
    fitted.left = fitted.right - textWidth;
  } else {
    fitted.right = fitted.left + textWidth;
  }
  return fitted;
}

}  // namespace quillet::ui
