#include "settings_exchange.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "quillet/integer_text.h"

namespace quillet::ui {
namespace {

// Controls held as texts (check boxes as "0"/"1"), the path fields' texts
// apart from the others; collects with the real integer rules and records
// which controls it visited and which field of the record each one filled.
class FakeControls {
 public:
  std::map<int, std::string> texts;
  std::map<int, std::string> paths;
  std::vector<int> visited;
  std::vector<const void*> fields;

  bool Check(int id, int32_t& flag) {
    Visit(id, &flag);
    flag = texts[id] == "1" ? 1 : 0;
    return true;
  }
  bool Text(int id, std::string& text) {
    Visit(id, &text);
    text = texts[id];
    return true;
  }
  bool Path(int id, std::string& path) {
    Visit(id, &path);
    path = paths[id];
    return true;
  }
  bool Count(int id, int32_t& count) {
    Visit(id, &count);
    const std::optional<int32_t> parsed = ParseCountText(texts[id]);
    if (!parsed) return false;
    count = *parsed;
    return true;
  }

 private:
  void Visit(int id, const void* field) {
    visited.push_back(id);
    fields.push_back(field);
  }
};

FakeControls FilledControls() {
  FakeControls controls;
  for (int id : {IDC_ADD_CHECK, IDC_DELETE_CHECK, IDC_REPLACE_CHECK, IDC_FILTER_CHECK,
                 IDC_KEEP_CHECK}) {
    controls.texts[id] = "1";
  }
  controls.texts[IDC_ADD_TAIL] = "tail";
  controls.texts[IDC_ADD_HEAD] = "head";
  controls.texts[IDC_DELETE_TAIL_COUNT] = " 12 ";
  controls.texts[IDC_DELETE_HEAD_COUNT] = "-3";
  controls.texts[IDC_REPLACE_TO] = "to";
  controls.texts[IDC_REPLACE_FROM] = "\xD6\xD0";
  controls.paths[IDC_SAVE_PATH] = "out \xED\x95\x9C.txt";  // UTF-8
  controls.texts[IDC_FILTER_WORDS] = "a;;b";
  controls.paths[IDC_SOURCE_PATH] = "in.txt";
  controls.texts[IDC_KEEP_TAIL_COUNT] = "7";
  controls.texts[IDC_KEEP_HEAD_COUNT] = "+5";
  return controls;
}

TEST(ExchangeSettings, VisitsTheSixteenControlsInFieldOrder) {
  FakeControls controls = FilledControls();
  ModifySettings settings;
  ASSERT_TRUE(ExchangeSettings(controls, settings));

  // Every field of the record once, in the order the record declares them
  // (later members lie at higher addresses), each from a control of its own.
  ASSERT_EQ(controls.fields.size(), 16u);
  EXPECT_EQ(controls.fields.front(), &settings.addEnabled);
  EXPECT_EQ(controls.fields.back(), &settings.keepHeadCount);
  for (size_t k = 1; k < controls.fields.size(); ++k) {
    EXPECT_LT(controls.fields[k - 1], controls.fields[k]) << "field " << k;
  }
  EXPECT_EQ(std::set<int>(controls.visited.begin(), controls.visited.end()).size(), 16u);

  EXPECT_EQ(settings.addEnabled, 1);
  EXPECT_EQ(settings.keepEnabled, 1);
  EXPECT_EQ(settings.addTail, "tail");
  EXPECT_EQ(settings.addHead, "head");
  EXPECT_EQ(settings.deleteTailCount, 12);
  EXPECT_EQ(settings.deleteHeadCount, -3);
  EXPECT_EQ(settings.replaceTo, "to");
  EXPECT_EQ(settings.replaceFrom, "\xD6\xD0");
  EXPECT_EQ(settings.savePath, "out \xED\x95\x9C.txt");
  EXPECT_EQ(settings.filterWords, "a;;b");
  EXPECT_EQ(settings.sourcePath, "in.txt");
  EXPECT_EQ(settings.keepTailCount, 7);
  EXPECT_EQ(settings.keepHeadCount, 5);
}

TEST(ExchangeSettings, ARejectedCountStopsTheExchangeThere) {
  FakeControls controls = FilledControls();
  controls.texts[IDC_DELETE_TAIL_COUNT] = "";

  ModifySettings settings;
  settings.deleteTailCount = 41;
  settings.sourcePath = "old source";
  settings.keepEnabled = 0;
  settings.keepHeadCount = 9;

  EXPECT_FALSE(ExchangeSettings(controls, settings));
  EXPECT_EQ(controls.visited.back(), IDC_DELETE_TAIL_COUNT);

  // Collected before the rejected field.
  EXPECT_EQ(settings.addEnabled, 1);
  EXPECT_EQ(settings.deleteEnabled, 1);
  EXPECT_EQ(settings.replaceEnabled, 1);
  EXPECT_EQ(settings.filterEnabled, 1);
  EXPECT_EQ(settings.addTail, "tail");
  EXPECT_EQ(settings.addHead, "head");
  // The rejected field and everything after it keep their stored values.
  EXPECT_EQ(settings.deleteTailCount, 41);
  EXPECT_EQ(settings.deleteHeadCount, 0);
  EXPECT_EQ(settings.savePath, "");
  EXPECT_EQ(settings.sourcePath, "old source");
  EXPECT_EQ(settings.keepEnabled, 0);
  EXPECT_EQ(settings.keepHeadCount, 9);
}

}  // namespace
}  // namespace quillet::ui
