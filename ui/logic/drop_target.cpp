/*
 * Picks the path field for a drop point; the source rectangle is tested first, so a point inside
 * both fills the source path.
 */
#include "drop_target.h"

#include "resource.h"

namespace quillet::ui {

int ChooseDropField(const PixelPoint& point, const PixelRect& sourceField,
                    const PixelRect& saveField) {
  if (sourceField.Contains(point)) return IDC_SOURCE_PATH;
  if (saveField.Contains(point)) return IDC_SAVE_PATH;
  return IDC_SOURCE_PATH;
}

}  // namespace quillet::ui
