/*
 * Tests FinishBrowsedSavePath, which lowercases a path chosen in the browse dialog with the given
 * function and appends ".txt" unless the result already ends in exactly ".txt". A different
 * extension keeps its own and gains ".txt". A trailing space also prevents a match. An empty
 * choice becomes ".txt".
 */
#include "save_path.h"

#include <gtest/gtest.h>

#include <cctype>

namespace quillet::ui {
namespace {

// std::tolower in the default C locale changes only ASCII letters.
void LowerAscii(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

TEST(FinishBrowsedSavePath, LowerCasesThenEnsuresTheTextExtension) {
  struct Case {
    const char* chosen;
    const char* stored;
  } const cases[] = {
      {"D:\\Texts\\Out.TXT", "d:\\texts\\out.txt"},
      {"D:\\Texts\\Out", "d:\\texts\\out.txt"},
      {"D:\\Texts\\Out.csv", "d:\\texts\\out.csv.txt"},
      {"d:\\a.txt", "d:\\a.txt"},
      {"d:\\a.Txt", "d:\\a.txt"},
      {"d:\\a.txt ", "d:\\a.txt .txt"},
      {"d:\\atxt", "d:\\atxt.txt"},
      {".txt", ".txt"},
      {"txt", "txt.txt"},
      {"", ".txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FinishBrowsedSavePath(c.chosen, LowerAscii), c.stored) << c.chosen;
  }
}

// The function is called with the path as chosen, and its result, not a further copy, is what is
// returned.
TEST(FinishBrowsedSavePath, LowerCasesTheWholePathWithTheGivenRules) {
  std::string seen;
  const std::string result = FinishBrowsedSavePath("C:\\\xEF\xBC\xA1.TXT", [&](std::string& text) {
    seen = text;
    // A rule beyond ASCII: full-width A (U+FF21) becomes full-width a (U+FF41).
    const size_t at = text.find("\xEF\xBC\xA1");
    if (at != std::string::npos) text.replace(at, 3, "\xEF\xBD\x81");
    LowerAscii(text);
  });
  EXPECT_EQ(seen, "C:\\\xEF\xBC\xA1.TXT");
  EXPECT_EQ(result, "c:\\\xEF\xBD\x81.txt");
}

}  // namespace
}  // namespace quillet::ui
