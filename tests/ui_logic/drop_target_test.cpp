#include "drop_target.h"

#include <gtest/gtest.h>

#include "resource.h"

namespace quillet::ui {
namespace {

// The two path fields as the dialog lays them out at 96 dpi, one above the other.
constexpr PixelRect SOURCE_FIELD{86, 11, 420, 31};
constexpr PixelRect SAVE_FIELD{86, 38, 420, 58};

TEST(ChooseDropField, TheSaveFieldOnlyForADropOnIt) {
  struct Case {
    const char* name;
    PixelPoint point;
    int field;
  } const cases[] = {
      {"middle of the source field", {250, 20}, IDC_SOURCE_PATH},
      {"middle of the save field", {250, 48}, IDC_SAVE_PATH},
      {"save field, top-left pixel", {86, 38}, IDC_SAVE_PATH},
      {"save field, bottom-right pixel", {419, 57}, IDC_SAVE_PATH},
      {"just left of the save field", {85, 48}, IDC_SOURCE_PATH},
      {"just above the save field", {250, 37}, IDC_SOURCE_PATH},
      {"the save field's right edge", {420, 48}, IDC_SOURCE_PATH},
      {"the save field's bottom edge", {250, 58}, IDC_SOURCE_PATH},
      {"the label of the save field", {20, 45}, IDC_SOURCE_PATH},
      {"an option far below", {300, 200}, IDC_SOURCE_PATH},
      {"the client area's corner", {0, 0}, IDC_SOURCE_PATH},
      {"the title bar, above the client area", {250, -10}, IDC_SOURCE_PATH},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseDropField(c.point, SOURCE_FIELD, SAVE_FIELD), c.field) << c.name;
  }
}

TEST(ChooseDropField, FollowsTheRectanglesItIsGiven) {
  // Fields swapped, as a changed layout or a larger font could place them.
  EXPECT_EQ(ChooseDropField({250, 20}, SAVE_FIELD, SOURCE_FIELD), IDC_SAVE_PATH);
  EXPECT_EQ(ChooseDropField({250, 48}, SAVE_FIELD, SOURCE_FIELD), IDC_SOURCE_PATH);
  // An empty save rectangle holds no point.
  EXPECT_EQ(ChooseDropField({86, 38}, SOURCE_FIELD, PixelRect{86, 38, 86, 38}), IDC_SOURCE_PATH);
}

}  // namespace
}  // namespace quillet::ui
