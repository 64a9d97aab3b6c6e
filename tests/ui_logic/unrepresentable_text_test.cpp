/*
 * Tests FindUnrepresentableText, which checks the text fields of the options that are on and
 * refuses the first one that the callback reports does not fit. The fields are tried in a fixed
 * order: filter words, replace from, replace to, add at head, add at tail. Delete and keep own no
 * text fields. In the cases below, only a flag of exactly 1 counts as on, so 2 and -1 pass
 * everything. A refusal carries the field id, the field's label with a shared sentence as its
 * message, and a title.
 */
#include "unrepresentable_text.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "resource.h"

namespace quillet::ui {
namespace {

// The members are in the order the case table's brace lists use: filter, replace, add, remove,
// keep.
struct Flags {
  int32_t filter = 0;
  int32_t replace = 0;
  int32_t add = 0;
  int32_t remove = 0;
  int32_t keep = 0;
};

// Only the five flags are set; every other member of the record keeps its default.
ModifySettings WithFlags(const Flags& f) {
  ModifySettings s;
  s.filterEnabled = f.filter;
  s.replaceEnabled = f.replace;
  s.addEnabled = f.add;
  // remove sets deleteEnabled, so a brace list's fourth value switches delete.
  s.deleteEnabled = f.remove;
  s.keepEnabled = f.keep;
  return s;
}

TEST(FindUnrepresentableText, RefusesTheFirstUnfitFieldOfAnOptionThatIsOn) {
  struct Case {
    const char* name;
    Flags flags;
    std::set<int> unfit;
    int refused;  // 0: the run goes on
    const char* message;
  } const cases[] = {
      {"every option off", {}, {IDC_FILTER_WORDS, IDC_REPLACE_FROM, IDC_REPLACE_TO, IDC_ADD_HEAD, IDC_ADD_TAIL}, 0, ""},
      {"flag 2 counts as off", {2, 2, 2, 0, 0}, {IDC_FILTER_WORDS, IDC_REPLACE_FROM, IDC_ADD_TAIL}, 0, ""},
      {"flag -1 counts as off", {-1, -1, -1, 0, 0}, {IDC_FILTER_WORDS, IDC_REPLACE_TO, IDC_ADD_HEAD}, 0, ""},
      {"everything fits", {1, 1, 1, 1, 1}, {}, 0, ""},
      {"delete and keep have no texts", {0, 0, 0, 1, 1},
       {IDC_FILTER_WORDS, IDC_REPLACE_FROM, IDC_REPLACE_TO, IDC_ADD_HEAD, IDC_ADD_TAIL}, 0, ""},
      {"filter words", {1, 0, 0, 0, 0}, {IDC_FILTER_WORDS}, IDC_FILTER_WORDS,
       "筛选词语: 含有当前代码页无法表示的字符"},
      {"replace from", {0, 1, 0, 0, 0}, {IDC_REPLACE_FROM}, IDC_REPLACE_FROM,
       "原字符: 含有当前代码页无法表示的字符"},
      {"replace to", {0, 1, 0, 0, 0}, {IDC_REPLACE_TO}, IDC_REPLACE_TO,
       "替换字符: 含有当前代码页无法表示的字符"},
      {"add at head", {0, 0, 1, 0, 0}, {IDC_ADD_HEAD}, IDC_ADD_HEAD,
       "头部增加: 含有当前代码页无法表示的字符"},
      {"add at tail", {0, 0, 1, 0, 0}, {IDC_ADD_TAIL}, IDC_ADD_TAIL,
       "尾部增加: 含有当前代码页无法表示的字符"},
      {"from before to", {0, 1, 0, 0, 0}, {IDC_REPLACE_TO, IDC_REPLACE_FROM}, IDC_REPLACE_FROM,
       "原字符: 含有当前代码页无法表示的字符"},
      {"head before tail", {0, 0, 1, 0, 0}, {IDC_ADD_TAIL, IDC_ADD_HEAD}, IDC_ADD_HEAD,
       "头部增加: 含有当前代码页无法表示的字符"},
      {"filter before replace and add", {1, 1, 1, 0, 0}, {IDC_ADD_HEAD, IDC_REPLACE_TO, IDC_FILTER_WORDS},
       IDC_FILTER_WORDS, "筛选词语: 含有当前代码页无法表示的字符"},
      {"replace before add", {0, 1, 1, 0, 0}, {IDC_ADD_HEAD, IDC_REPLACE_TO}, IDC_REPLACE_TO,
       "替换字符: 含有当前代码页无法表示的字符"},
      {"an unfit field of an option that is off is passed over", {0, 1, 1, 0, 0},
       {IDC_FILTER_WORDS, IDC_ADD_TAIL}, IDC_ADD_TAIL, "尾部增加: 含有当前代码页无法表示的字符"},
  };
  // The callback says a field fits unless its id is listed in the case's unfit set.
  for (const Case& c : cases) {
    const std::optional<RefusedTextField> refused = FindUnrepresentableText(
        WithFlags(c.flags), [&](int id) { return c.unfit.count(id) == 0; });
    if (c.refused == 0) {
      EXPECT_FALSE(refused.has_value()) << c.name << ": refused " << refused->fieldId;
      continue;
    }
    ASSERT_TRUE(refused.has_value()) << c.name;
    EXPECT_EQ(refused->fieldId, c.refused) << c.name;
    EXPECT_EQ(refused->message, c.message) << c.name;
    // Every refusal shares the same title, whichever field is refused.
    EXPECT_EQ(refused->title, "错误") << c.name;
  }
}

// A second test checks that fields of options that are off are never even asked about, not merely
// ignored.
TEST(FindUnrepresentableText, AsksOnlyAboutTheTextsOfOptionsThatAreOn) {
  std::vector<int> asked;
  const auto record = [&](int id) {
    asked.push_back(id);
    return true;
  };
  // Replace, delete and keep are on; only replace owns texts, so exactly its two fields are asked,
  // in order.
  FindUnrepresentableText(WithFlags({0, 1, 0, 1, 1}), record);
  EXPECT_EQ(asked, (std::vector<int>{IDC_REPLACE_FROM, IDC_REPLACE_TO}));
  asked.clear();
  FindUnrepresentableText(WithFlags({1, 1, 1, 1, 1}), record);
  EXPECT_EQ(asked, (std::vector<int>{IDC_FILTER_WORDS, IDC_REPLACE_FROM, IDC_REPLACE_TO,
                                     IDC_ADD_HEAD, IDC_ADD_TAIL}));
}

}  // namespace
}  // namespace quillet::ui
