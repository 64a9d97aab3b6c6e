/*
 * Tests LineOptionsOf, which turns the dialog's ModifySettings into the LineOptions of a run. Each
 * value is copied across. Filter words are cut at ";;" under the given code page. An option is on
 * only when its flag equals OPTION_ON. Match switches stay off, and the line end is CR LF.
 */
#include "modify_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_options.h"

namespace quillet {
namespace {

using testing::GBK;

// Every field gets a distinct value, so any two fields swapped in LineOptionsOf would show.
ModifySettings EveryField(int32_t flag) {
  ModifySettings s;
  s.addEnabled = s.deleteEnabled = s.replaceEnabled = s.filterEnabled = s.keepEnabled = flag;
  s.addHead = "H";
  s.addTail = "T";
  s.deleteHeadCount = 1;
  s.deleteTailCount = 2;
  s.replaceFrom = "a";
  s.replaceTo = "b";
  // Under GBK, the lead byte takes the following ';', so the separators found are the first ";;"
  // and the last ";;". The words are therefore "x", "\xBB;" and "y".
  s.filterWords = "x;;\xBB;;;y";
  s.keepHeadCount = 3;
  // A negative count is passed on unchanged.
  s.keepTailCount = -4;
  return s;
}

TEST(LineOptionsOf, TakesEachValueAndCutsTheWordsAsTheFieldHoldsThem) {
  const LineOptions o = LineOptionsOf(EveryField(OPTION_ON), GBK);
  EXPECT_TRUE(o.filter.on && o.replace.on && o.deletion.on && o.keep.on && o.add.on);
  // 0xBB takes the first ';' after it as its trail byte.
  EXPECT_EQ(o.filter.words, (std::vector<std::string>{"x", "\xBB;", "y"}));
  EXPECT_EQ(o.replace.from, "a");
  EXPECT_EQ(o.replace.to, "b");
  EXPECT_EQ(o.deletion.headCount, 1);
  EXPECT_EQ(o.deletion.tailCount, 2);
  EXPECT_EQ(o.keep.headCount, 3);
  EXPECT_EQ(o.keep.tailCount, -4);
  EXPECT_EQ(o.add.head, "H");
  EXPECT_EQ(o.add.tail, "T");
  // The dialog has no match switches, and writes CR LF.
  EXPECT_FALSE(o.filter.ignoreCase || o.replace.ignoreCase || o.deletion.countCharacters ||
               o.keep.countCharacters);
  EXPECT_EQ(o.lineEnd, LineEnd::CrLf);
  // An empty field is one empty word, which keeps every line.
  ModifySettings empty;
  empty.filterEnabled = OPTION_ON;
  EXPECT_EQ(LineOptionsOf(empty, GBK).filter.words, std::vector<std::string>{""});
}

TEST(LineOptionsOf, AnOptionIsOnOnlyWhenItsFlagIsOne) {
  // Any flag other than OPTION_ON turns every option off, including other nonzero values.
  for (const int32_t flag : {0, 2, -1, 7}) {
    SCOPED_TRACE(flag);
    const LineOptions o = LineOptionsOf(EveryField(flag), GBK);
    EXPECT_FALSE(o.filter.on || o.replace.on || o.deletion.on || o.keep.on || o.add.on);
  }
}

}  // namespace
}  // namespace quillet
