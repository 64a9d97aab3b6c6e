// The option table reaches every value of LineOptions, each once, with the
// kind of value it holds.
#include "quillet/option_table.h"

#include <gtest/gtest.h>

#include <set>

namespace quillet {
namespace {

// Every flag and field is written through the table's accessors, and its address goes into
// `reached`. A second entry pointing at the same member would fail the insert. Counts are numbered
// 1, 2, 3… in table order, so the checks below also show the order of the count fields.
TEST(OptionTable, EveryFieldReachesItsOwnValue) {
  LineOptions options;
  std::set<const void*> reached;
  int32_t nextCount = 1;
  for (const OptionEntry& entry : LINE_OPTION_TABLE) {
    SCOPED_TRACE(entry.name);
    *entry.on(options) = true;
    EXPECT_TRUE(reached.insert(entry.on(options)).second) << "the flag is another option's";
    for (size_t k = 0; k < entry.fieldCount; ++k) {
      const OptionField& field = entry.fields[k];
      SCOPED_TRACE(field.name);
      if (field.kind == FieldKind::Text) {
        ASSERT_NE(field.text, nullptr);
        *field.text(options) = std::string(entry.name) + "." + field.name;
        EXPECT_TRUE(reached.insert(field.text(options)).second);
      } else if (field.kind == FieldKind::Words) {
        ASSERT_NE(field.words, nullptr);
        *field.words(options) = {std::string(entry.name) + "." + field.name, "2"};
        EXPECT_TRUE(reached.insert(field.words(options)).second);
      } else if (field.kind == FieldKind::Count) {
        ASSERT_NE(field.count, nullptr);
        *field.count(options) = nextCount++;
        EXPECT_TRUE(reached.insert(field.count(options)).second);
      } else {
        ASSERT_NE(field.flag, nullptr);
        *field.flag(options) = true;
        EXPECT_TRUE(reached.insert(field.flag(options)).second);
      }
    }
  }
  // Filled through the table, the options are what each edit reads.
  EXPECT_TRUE(options.filter.on && options.replace.on && options.deletion.on && options.keep.on &&
              options.add.on);
  EXPECT_EQ(options.filter.words, (std::vector<std::string>{"filter.words", "2"}));
  EXPECT_EQ(options.replace.from, "replace.from");
  EXPECT_EQ(options.replace.to, "replace.to");
  EXPECT_EQ(options.deletion.headCount, 1);
  EXPECT_EQ(options.deletion.tailCount, 2);
  EXPECT_EQ(options.keep.headCount, 3);
  EXPECT_EQ(options.keep.tailCount, 4);
  EXPECT_EQ(options.add.head, "add.head");
  EXPECT_EQ(options.add.tail, "add.tail");
  EXPECT_TRUE(options.filter.ignoreCase && options.replace.ignoreCase);
  EXPECT_TRUE(options.filter.regex && options.filter.invert && options.replace.regex);
  EXPECT_TRUE(options.deletion.countCharacters && options.keep.countCharacters);
}

// The run-wide switches land on the options they change.
TEST(OptionTable, MatchRulesReachEachOptionTheyChange) {
  // The first rule folds case for the filter and replace only. The second turns on character
  // counting for deletion and keep only, and each leaves the other options unset.
  const LineOptions ignoring = WithMatchRules({}, {true, false});
  EXPECT_TRUE(ignoring.filter.ignoreCase && ignoring.replace.ignoreCase);
  EXPECT_FALSE(ignoring.deletion.countCharacters || ignoring.keep.countCharacters);
  const LineOptions counting = WithMatchRules({}, {false, true});
  EXPECT_FALSE(counting.filter.ignoreCase || counting.replace.ignoreCase);
  EXPECT_TRUE(counting.deletion.countCharacters && counting.keep.countCharacters);
}

}  // namespace
}  // namespace quillet
