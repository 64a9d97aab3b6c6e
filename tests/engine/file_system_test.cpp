#include "quillet/file_system.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"

namespace quillet {
namespace {

using quillet::testing::TempDir;
using quillet::testing::WriteBytes;

// Names on this system are UTF-8: '?' stands for one character, however many
// bytes it takes, and '*' for any run of whole characters.
TEST(AnyEntryMatches, WildcardsStandForWholeUtf8Characters) {
  TempDir dir;
  WriteBytes(dir.File("\xC3\xA9.txt"), "x");          // é: two bytes
  WriteBytes(dir.File("\xE4\xB8\xAD\xE6\x96\x87"), "x");  // 中文: three bytes each
  const struct {
    const char* pattern;
    bool matches;
  } cases[] = {
      {"?.txt", true},
      {"??.txt", false},
      {"\xE4\xB8\xAD?", true},
      {"\xE4\xB8\xAD??", false},
      {"??", true},
      {"???", false},
      {"*\xE6\x96\x87", true},
      {"*\x96\x87", false},  // the end of a character is no character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(NativeFileSystem().AnyEntryMatches(dir.File(c.pattern)), c.matches);
  }
}

}  // namespace
}  // namespace quillet
