#include "save_path.h"

#include <gtest/gtest.h>

#include <cctype>

namespace quillet::ui {
namespace {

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

TEST(FinishBrowsedSavePath, LowerCasesTheWholePathWithTheGivenRules) {
  std::string seen;
  const std::string result = FinishBrowsedSavePath("C:\\\xA3\xC1.TXT", [&](std::string& text) {
    seen = text;
    // A double-byte rule: full-width A (A3 C1) becomes full-width a (A3 E1).
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] == '\xA3' && text[i + 1] == '\xC1') text[i + 1] = '\xE1';
    }
    LowerAscii(text);
  });
  EXPECT_EQ(seen, "C:\\\xA3\xC1.TXT");
  EXPECT_EQ(result, "c:\\\xA3\xE1.txt");
}

}  // namespace
}  // namespace quillet::ui
