// The character rule: where characters start, what a count of characters
// takes, and what of a text is known whole. Held against the plain step of
// the fuzz references, which walks one character at a time from the start.
#include "text/character_rule.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reference_search.h"

namespace quillet {
namespace {

const CodePage GBK = CodePage::FromNumber(936);
const CodePage GB18030 = CodePage::FromNumber(54936);
const CodePage SINGLE_BYTE = CodePage::FromNumber(1252);
const CodePage UTF8 = CodePage::FromNumber(65001);
const CodePage EUC_JP = CodePage::FromNumber(51932);

TEST(CharacterRule, LengthsStepOverWholeCharacters) {
  const CharacterRule gbk(GBK), gb18030(GB18030), single(SINGLE_BYTE);
  const struct {
    const char* bytes;
    size_t available;
    size_t gbk;
    size_t gb18030;
  } cases[] = {
      {"A", 1, 1, 1},
      {"\xB0\xA1", 2, 2, 2},          // 啊
      {"\x81\x30\x81\x30", 4, 2, 4},  // U+0080 in GB18030: one four-byte character
      {"\x95\x32\x82\x36", 4, 2, 4},  // U+20000
      {"\x81\x30\x81", 3, 2, 2},      // cut short: not a four-byte character
      {"\x81\x30\x41\x30", 4, 2, 2},  // third byte not a lead byte
      {"\x81\x30\x81\x41", 4, 2, 2},  // fourth byte not a digit
      {"\xFE", 1, 2, 2},              // a lone lead byte in the last place
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(gbk.Length(c.bytes, c.available), c.gbk);
    EXPECT_EQ(gb18030.Length(c.bytes, c.available), c.gb18030);
    EXPECT_EQ(single.Length(c.bytes, c.available), 1u);
  }
  EXPECT_EQ(gbk.LengthWithin("\xFE", 1), 1u);  // alone at the end: a character of its own
}

TEST(CharacterRule, Utf8AndEucJpLengths) {
  const CharacterRule utf8(UTF8), eucJp(EUC_JP);
  const struct {
    const CharacterRule& rule;
    const char* bytes;
    size_t available;
    size_t length;
  } cases[] = {
      {utf8, "A", 1, 1},
      {utf8, "\xC3\xA9", 2, 2},              // é
      {utf8, "\xE4\xB8\xAD", 3, 3},          // 中
      {utf8, "\xF0\x9F\x98\x80", 4, 4},      // U+1F600
      {utf8, "\xE4\xB8", 2, 1},              // cut short: a byte of its own
      {utf8, "\xB8\xAD", 2, 1},              // a stray trail byte
      {utf8, "\xC0\x80", 2, 1},              // overlong
      {utf8, "\xED\xA0\x80", 3, 1},          // a surrogate
      {utf8, "\xF4\x90\x80\x80", 4, 1},      // past U+10FFFF
      {utf8, "\xE4\x41\x41", 3, 1},          // second byte no trail byte
      {eucJp, "\xA4\xA2", 2, 2},             // あ
      {eucJp, "\x8E\xB1", 2, 2},             // half-width katakana
      {eucJp, "\x8F\xB0\xA1", 3, 3},         // JIS X 0212
      {eucJp, "\x8F\x41\xA1", 3, 2},         // 8F with no EUC byte after it
      {eucJp, "A", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(c.rule.Length(c.bytes, c.available), c.length);
  }
}

TEST(CharacterRule, ATrailByteOrTheInsideOfAFourByteCharacterIsNoStart) {
  const struct {
    const char* name;
    const CodePage& codePage;
    std::string data;
    size_t boundary, pos, after, before;
  } cases[] = {
      {"trail byte", GBK, "a\x81\x41\x41\r\n", 0, 2, 3, 1},
      {"after a character", GBK, "a\x81\x41\x41\r\n", 0, 3, 3, 3},
      {"lead bytes by pairs", GBK, "\x81\x81\x81\x41\r\n", 0, 3, 4, 2},
      {"four-byte: second byte", GB18030, "\x81\x30\x81\x30" "A\r\n", 0, 1, 4, 0},
      {"four-byte: third byte", GB18030, "\x81\x30\x81\x30" "A\r\n", 0, 2, 4, 0},
      {"after a four-byte character", GB18030, "\x81\x30\x81\x30" "A\r\n", 0, 4, 4, 4},
      {"two-byte when no digit follows", GB18030, "\x81\x30\x81\x41\r\n", 0, 2, 2, 2},
      {"from a boundary", GB18030, "\x30\x81\x30\x81\x30\r\n", 1, 3, 5, 1},
      {"an LF ends a lone lead byte", GB18030, "\x81\n\x81\x30\x81\x30\r\n", 0, 4, 6, 2},
      {"single-byte", SINGLE_BYTE, "\x81\x41", 0, 1, 1, 1},
      {"UTF-8: inside a character", UTF8, "a\xE4\xB8\xAD" "b", 0, 3, 4, 1},
      {"UTF-8: a stray trail byte", UTF8, "a\xB8\xAD" "b", 0, 2, 2, 2},
      {"UTF-8: after a cut sequence", UTF8, "\xE4\xB8" "a", 0, 1, 1, 1},
      {"UTF-8: from a boundary", UTF8, "\xE4\xB8\xAD\xAD", 3, 3, 3, 3},
      {"EUC-JP: third byte", EUC_JP, "\x8F\xB0\xA1" "A", 0, 2, 3, 0},
      {"EUC-JP: pairs after 8F", EUC_JP, "\xA4\x8F\xB0\xA1", 0, 2, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CharacterRule rule(c.codePage);
    EXPECT_EQ(rule.StartAtOrAfter(c.data.data(), c.data.size(), c.boundary, c.pos), c.after);
    EXPECT_EQ(rule.StartAtOrBefore(c.data.data(), c.data.size(), c.boundary, c.pos), c.before);
  }
}

// Random texts of the bytes that matter: every answer agrees with the starts
// walked one character at a time from the text's first byte.
TEST(CharacterRule, AgreesWithTheWalkFromTheStart) {
  const std::vector<std::string> pieces = {"a", "0", "5", "\n", "\r", "\x81", "\xFE", "\x41",
                                           "\x81\x30", "\x81\x30\x81\x30", "\xB0\xA1",
                                           "\xE4\xB8\xAD", "\xB8", "\xE4", "\xF0\x9F\x98",
                                           "\x80", "\xC3", "\x8F\xB0\xA1", "\x8E", "\xC0",
                                           "\xED\xA0"};
  std::mt19937 random(18);
  for (const CodePage& codePage : {GBK, GB18030, SINGLE_BYTE, UTF8, EUC_JP}) {
    const CharacterRule rule(codePage);
    for (int round = 0; round < 400; ++round) {
      std::string text;
      const size_t count = random() % 40;
      for (size_t k = 0; k < count; ++k) text += pieces[random() % pieces.size()];
      SCOPED_TRACE(testing::PrintToString(text) + " in code page " +
                   std::to_string(codePage.number()));
      std::vector<bool> start(text.size() + 1, false);
      std::vector<size_t> starts;
      size_t pos = 0;
      for (; pos < text.size(); pos += fuzz::CharacterStep(text, pos, codePage)) {
        start[pos] = true;
        starts.push_back(pos);
      }
      if (pos == text.size()) start[pos] = true;
      for (size_t p = 0; p < text.size(); ++p) {
        size_t after = p;
        while (after < text.size() && !start[after]) ++after;
        if (after == text.size() && !start[after]) after = pos;
        size_t before = p;
        while (!start[before]) --before;
        EXPECT_EQ(rule.StartAtOrAfter(text.data(), text.size(), 0, p), after) << p;
        if (p + 3 < text.size()) {
          EXPECT_EQ(rule.StartAtOrBefore(text.data(), text.size(), 0, p), before) << p;
        }
      }
      // Known whole: a start, and no character before it changes with more text.
      const size_t whole = rule.WholeCharactersEnd(text.data(), text.size());
      EXPECT_TRUE(start[whole]);
      for (const std::string& more : {std::string("0\x81\x30"), std::string("\x41"),
                                      std::string("\x80\x80\x80"), std::string("\xA1\xA1")}) {
        const std::string longer = text + more;
        size_t q = 0;
        while (q < whole) q += fuzz::CharacterStep(longer, q, codePage);
        EXPECT_EQ(q, whole);
      }
      // Counts: the first k characters end at the k-th start; the last k
      // begin at the (n-k)-th; a lone lead byte at the end is one.
      const int64_t n = static_cast<int64_t>(starts.size());
      for (int64_t k = 0; k <= n + 1; ++k) {
        const CharacterSpan first = rule.First(text, k);
        const CharacterSpan last = rule.Last(text, k);
        EXPECT_EQ(first.whole, k <= n);
        EXPECT_EQ(last.whole, k <= n);
        EXPECT_EQ(first.bytes, k >= n ? text.size() : starts[static_cast<size_t>(k)]);
        EXPECT_EQ(last.bytes, k == 0   ? 0
                              : k >= n ? text.size()
                                       : text.size() - starts[static_cast<size_t>(n - k)]);
      }
    }
  }
}

}  // namespace
}  // namespace quillet
