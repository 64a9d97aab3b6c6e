#include "pasted_path.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet::ui {
namespace {

TEST(PathAsPastedTest, TakesOffSpacesAndOnePairOfQuotes) {
  const struct {
    const char* pasted;
    const char* path;
  } cases[] = {
      {"C:\\in.txt", "C:\\in.txt"},
      {"  C:\\in.txt\t ", "C:\\in.txt"},
      {"\"C:\\Program Files\\in.txt\"", "C:\\Program Files\\in.txt"},
      {" \"C:\\a b\\in.txt\"  ", "C:\\a b\\in.txt"},
      {"\" C:\\in.txt \"", "C:\\in.txt"},
      // Spaces inside the path stay.
      {"C:\\my  files\\in .txt", "C:\\my  files\\in .txt"},
      // U+3000, the full-width space of Chinese input.
      {"\xE3\x80\x80" "C:\\in.txt" "\xE3\x80\x80", "C:\\in.txt"},
      // A trailing byte that only looks like the end of U+3000 is kept.
      {"C:\\\xE4\xB8\x80", "C:\\\xE4\xB8\x80"},
      // Only one pair goes, and only when it encloses everything.
      {"\"\"C:\\in.txt\"\"", "\"C:\\in.txt\""},
      {"\"C:\\in.txt", "\"C:\\in.txt"},
      {"C:\\in.txt\"", "C:\\in.txt\""},
      {"\"C:\\a\" \"C:\\b\"", "C:\\a\" \"C:\\b"},
      {"C:\\say \"hi\".txt", "C:\\say \"hi\".txt"},
      {"\"", "\""},
      {"\"\"", ""},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathAsPasted(c.pasted), c.path) << "pasted: [" << c.pasted << "]";
  }
}

}  // namespace
}  // namespace quillet::ui
