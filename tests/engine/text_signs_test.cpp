// What a text's first bytes tell of its encoding.
#include "quillet/text_signs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

TEST(TextSigns, FindsByteOrderMarks) {
  EXPECT_EQ(FindTextMark("\xEF\xBB\xBF" "a").mark, TextMark::Utf8);
  EXPECT_EQ(FindTextMark("\xEF\xBB\xBF").length, 3u);
  EXPECT_EQ(FindTextMark("\xFF\xFE" "a").mark, TextMark::Utf16Le);
  EXPECT_EQ(FindTextMark("\xFE\xFF").mark, TextMark::Utf16Be);
  EXPECT_EQ(FindTextMark("\xFE\xFF").length, 2u);
  // Incomplete marks, a lone byte, plain text and a near miss all give no mark and a length of 0.
  for (const char* none : {"", "\xEF\xBB", "\xFF", "abc", "\xFE\xFE"}) {
    EXPECT_EQ(FindTextMark(none).mark, TextMark::None) << none;
    EXPECT_EQ(FindTextMark(none).length, 0u) << none;
  }
}

// The same bytes can pass or fail by the complete flag. "a\xE4\xB8" counts as UTF-8 when more may
// follow, but not when it ends the text. A bad byte already seen fails either way.
TEST(TextSigns, TellsUtf8AndUtf16) {
  struct Case {
    const char* what;
    std::string prefix;
    bool complete;
    TextSigns expected;
  };
  // UTF-16 text made of ASCII and NUL bytes is still valid UTF-8, so utf8 stays true beside the
  // UTF-16 flag. Zeros in both byte positions set neither UTF-16 flag.
  const std::vector<Case> cases = {
      {"ASCII", "plain text\r\n", true, {true, false, false, false}},
      {"Chinese in UTF-8", "\xE4\xB8\xAD\xE6\x96\x87\n", true, {true, true, false, false}},
      {"an accent in UTF-8", "caf\xC3\xA9", true, {true, true, false, false}},
      {"Chinese in GBK", "\xD6\xD0\xCE\xC4\n", true, {false, false, false, false}},
      {"UTF-8 cut by the prefix's end", "a\xE4\xB8", false, {true, false, false, false}},
      {"UTF-8 cut at the text's end", "a\xE4\xB8", true, {false, false, false, false}},
      {"a bad second byte before the end", "a\xE0\x80", false, {false, false, false, false}},
      {"a surrogate in UTF-8 form", "\xED\xA0\x80", true, {false, false, false, false}},
      {"UTF-16LE text", std::string("h\0e\0l\0l\0o\0\r\0\n\0", 14), true,
       {true, false, true, false}},
      {"UTF-16BE text", std::string("\0h\0e\0l\0l\0o", 10), true, {true, false, false, true}},
      {"UTF-16LE Chinese with ASCII", std::string("\x2D\x4E" "a\0b\0", 6), true,
       {true, false, true, false}},
      {"binary zeros on both sides", std::string("\0\0\0\0a\0\0b", 8), true,
       {true, false, false, false}},
  };
  // Each sign is compared on its own, so a failure names the sign and the case.
  for (const Case& c : cases) {
    const TextSigns signs = ReadTextSigns(c.prefix, c.complete);
    EXPECT_EQ(signs.utf8, c.expected.utf8) << c.what;
    EXPECT_EQ(signs.beyondAscii, c.expected.beyondAscii) << c.what;
    EXPECT_EQ(signs.looksUtf16Le, c.expected.looksUtf16Le) << c.what;
    EXPECT_EQ(signs.looksUtf16Be, c.expected.looksUtf16Be) << c.what;
  }
}

}  // namespace
}  // namespace quillet
