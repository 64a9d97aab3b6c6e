// Rectangles and points in pixels, as the window functions give them.
#pragma once

namespace quillet::ui {

struct PixelPoint {
  int x = 0;
  int y = 0;
};

struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const PixelRect& other) const {
    return left == other.left && top == other.top && right == other.right &&
           bottom == other.bottom;
  }
  // As PtInRect: the left and top edges lie inside, the right and bottom edges outside.
  bool Contains(const PixelPoint& point) const {
    return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
  }
};

}  // namespace quillet::ui
