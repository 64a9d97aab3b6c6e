// Which path field a file dropped on the main dialog fills.
#pragma once

#include "pixel_rect.h"

namespace quillet::ui {

// The save field (1001) when `point` lies in its rectangle, otherwise the source field (1000):
// a drop on the source field or anywhere else on the dialog names the file to read. All three
// are in the dialog's client coordinates.
int ChooseDropField(const PixelPoint& point, const PixelRect& sourceField,
                    const PixelRect& saveField);

}  // namespace quillet::ui
