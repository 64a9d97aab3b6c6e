#include "search/word_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "reference_filter.h"
#include "test_options.h"

namespace quillet {
namespace {

using quillet::testing::GBK;
using quillet::testing::GB18030;
using quillet::testing::SHIFT_JIS;
using quillet::testing::SINGLE_BYTE;
using quillet::testing::EUC_JP;
using quillet::testing::UTF8;

const WordSearchMethod METHODS[] = {WordSearchMethod::FirstBytes, WordSearchMethod::Automaton};

const char* NameOf(WordSearchMethod method) {
  return method == WordSearchMethod::FirstBytes ? "first bytes" : "automaton";
}

constexpr size_t NONE = SIZE_MAX;  // in a table: no match, Find returns the size

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += text;
  return out;
}

// 200 bytes: 127 one-byte characters, a two-byte one, 68 one-byte ones,
// 81 41 and Z.
const std::string LONG_WORD =
    Repeat("b", 127) + "\xB0\xA1" + Repeat("b", 68) + "\x81" "AZ";

const std::string EVERY_BYTE = [] {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}();

TEST(WordSearch, FindsWordsOnlyWhereTheyStartACharacter) {
  const struct {
    const char* name;
    std::vector<std::string> words;
    std::string text;
    const CodePage& codePage;
    std::set<size_t> found;  // every answer the contract allows
  } cases[] = {
      {"one word", {"pear"}, "a pear\n", GBK, {2}},
      {"no word", {"pear"}, "apple\n", GBK, {NONE}},
      {"a trail byte equal to the word", {"A"}, "\x81" "A\n", GBK, {NONE}},
      {"the same byte at a start", {"A"}, "BA\n", GBK, {1}},
      {"straddling two characters", {"\xA1\xB0"}, "\xB0\xA1\xB0\xA2\n", GBK, {NONE}},
      {"a whole character", {"\xB0\xA2"}, "\xB0\xA1\xB0\xA2\n", GBK, {2}},
      {"a match ends inside a character", {"x\xB0"}, "x\xB0\xA1\n", GBK, {0}},
      {"a lead byte in the last place", {"\x81"}, "ab\x81", GBK, {2}},
      {"an LF after a lone lead byte is its trail", {"\n"}, "\x81\nX", GBK, {NONE}},
      {"the byte after that LF starts a character", {"\xA1\xB0"}, "\x81\n\xA1\xB0", GBK, {2}},
      {"prefixes and suffixes of each other", {"he", "she", "his", "hers"}, "ushers", GBK, {1}},
      {"a word inside a longer one, which ends later", {"abcdef", "cd"}, "abcdef", GBK, {0, 2}},
      {"the longer word starts a character, the shorter does not",
       {"\xB0\xA1" "A", "\xA1" "A"}, "\xB0\xA1" "A", GBK, {0}},
      {"only the shorter word starts a character", {"\xA1\xB0\xA1", "\xB0\xA1"},
       "\xB0\xA1\xB0\xA1", GBK, {0}},
      {"only the shorter word starts a character, both end together", {"\xA1" "A", "A"},
       "\xB0\xA1" "A", GBK, {2}},
      {"repeated words", {"ab", "ab", "b"}, "xab", GBK, {1, 2}},
      {"two lead-byte ranges: 0xA0 is none", {"A"}, "\xA0" "A", SHIFT_JIS, {1}},
      {"two lead-byte ranges: 0xE0 is one", {"A"}, "\xE0" "A", SHIFT_JIS, {NONE}},
      {"every byte starts a character", {"A"}, "\x81" "A", SINGLE_BYTE, {1}},
      // U+20000 is 95 32 82 36. Here the bytes stand across two four-byte
      // characters (81 30 95 32, 82 36 81 30); GBK sees two-byte ones.
      {"a four-byte word across two four-byte characters", {"\x95\x32\x82\x36"},
       "\x81\x30\x95\x32\x82\x36\x81\x30", GB18030, {NONE}},
      {"the same bytes as two-byte characters", {"\x95\x32\x82\x36"},
       "\x81\x30\x95\x32\x82\x36\x81\x30", GBK, {2}},
      {"a four-byte word on its own", {"\x95\x32\x82\x36"}, "A\x95\x32\x82\x36\n", GB18030, {1}},
      {"the second half of a four-byte character", {"\x82\x30"}, "\x81\x30\x82\x30\n", GB18030,
       {NONE}},
      {"the first half of a four-byte character", {"\x81\x30"}, "\x81\x30\x82\x30\n", GB18030, {0}},
      {"after a four-byte character", {"\x82\x30"}, "\x81\x30\x82\x30\x82\x30", GB18030, {4}},
      {"four bytes cut short are a two-byte character", {"\x81"}, "A\x82\x30\x81", GB18030, {3}},
      {"a lead byte and a digit without a lead byte after them", {"\x82\x36"},
       "\x95\x32" "A\x82\x36", GB18030, {3}},
      // Far from the last answer the walk may resume at a byte that ends a
      // character whatever stands before it: not a lead byte, nor in
      // GB18030 a digit.
      {"a trail byte far into a run of lead bytes", {"\xA1\n"}, Repeat("\xB0\xA1", 60) + "\n",
       GBK, {NONE}},
      {"a lead byte far into a run of four-byte characters", {"\x82\x30"},
       Repeat("\x81\x30\x81\x30", 50) + "\x81\x30\x82\x30", GB18030, {NONE}},
      {"a word far after an ASCII byte", {"\xA1\xB0"}, Repeat("\xB0\xA1", 60) + "A\xA1\xB0",
       GBK, {121}},
      // The search turns down the short word far out, then looks back as far
      // as the long word reaches.
      {"a long word far out, ending after a short one", {"A", "bbb\x81" "AZ"},
       Repeat("\xB0\xA1", 60) + "bbb\x81" "AZ", GBK, {120}},
      // The same with a word of 200 bytes: the answers for all of them are
      // kept while the walk goes on.
      {"a word of 200 bytes ending after a short one", {"A", LONG_WORD}, LONG_WORD, GBK, {0}},
      {"words that hold every byte", {EVERY_BYTE, "\xFF" "a"}, "x" + EVERY_BYTE + "\xFF" "a",
       SINGLE_BYTE, {1}},
      {"no word at all", {}, "abc", GBK, {NONE}},
      {"only empty words", {"", ""}, "abc", GBK, {NONE}},
  };
  for (const auto& c : cases) {
    for (const WordSearchMethod method : METHODS) {
      SCOPED_TRACE(std::string(c.name) + ", " + NameOf(method));
      const size_t found = WordSearch(c.words, c.codePage, method).Find(c.text.data(), c.text.size(), 0);
      EXPECT_TRUE(c.found.count(found == c.text.size() ? NONE : found) == 1) << "found at " << found;
    }
  }
}

TEST(WordSearch, WalksTheCharacterStartsFromWhereItIsToldToStart) {
  // From position 1 the bytes are A1 B0 A1, so A1 B0 starts a character there.
  const std::string text = "\xB0\xA1\xB0\xA1";
  for (const WordSearchMethod method : METHODS) {
    SCOPED_TRACE(NameOf(method));
    const WordSearch search({"\xA1\xB0"}, GBK, method);
    EXPECT_EQ(search.Find(text.data(), text.size(), 0), text.size());
    EXPECT_EQ(search.Find(text.data(), text.size(), 1), 1u);
    EXPECT_EQ(search.Find(text.data(), text.size(), 4), 4u) << "nothing left to search";
  }
}

// A long run of lead bytes in which every candidate but the last stands on a
// trail byte: scanning back from each candidate to the start made this cost
// time quadratic in the run.
TEST(WordSearch, TurnsDownEveryTrailByteCandidateInALongRunOfLeadBytes) {
  std::string text;
  for (int k = 0; k < 100000; ++k) text += "\xB0\xA1";  // 啊
  std::vector<std::string> words = {"\xA1\xB0"};  // “
  std::vector<std::string> manyWords = words;
  for (int k = 0; k < 40; ++k) manyWords.push_back("z" + std::to_string(k));
  for (const WordSearchMethod method : METHODS) {
    for (const auto* list : {&words, &manyWords}) {
      SCOPED_TRACE(std::string(NameOf(method)) + ", " + std::to_string(list->size()) + " words");
      const WordSearch search(*list, GBK, method);
      EXPECT_EQ(search.Find(text.data(), text.size(), 0), text.size());
      const std::string ending = text + "\xA1\xB0\n";
      EXPECT_EQ(search.Find(ending.data(), ending.size(), 0), text.size());
      const std::string odd = "\xB0" + text + "\n";  // now every A1 B0 starts a character
      EXPECT_EQ(search.Find(odd.data(), odd.size(), 0), 2u);
    }
  }
}

// Random words and lines over a few bytes, lead bytes and GB18030 digits
// among them, so that words overlap, share prefixes and suffixes, and stand
// at every kind of position.
std::string RandomBytes(std::mt19937& random, size_t maxSize) {
  static const char BYTES[] = {'a', 'b', ';', '0', '5', '\n', '\x81', '\xB0', '\xA1', '\x95', '\xFE',
                               '\xE4', '\xB8', '\x8F'};
  std::string text(random() % (maxSize + 1), ' ');
  for (char& c : text) c = BYTES[random() % sizeof BYTES];
  return text;
}

TEST(WordSearch, ThousandsOfWordsFindTheSameLinesAsAPlainSearch) {
  std::mt19937 random(7);
  for (const CodePage& codePage : {GBK, GB18030, SINGLE_BYTE, UTF8, EUC_JP}) {
    std::vector<std::string> words;
    while (words.size() < 3000) {
      std::string word = RandomBytes(random, 9);
      if (word.size() >= 4) words.push_back(word);
    }
    // A word of every byte, too long to be found, makes the transition rows
    // so wide that most states keep only their own edges.
    std::string everyByte;
    for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
    words.push_back(everyByte);
    const WordSearch automaton(words, codePage, WordSearchMethod::Automaton);
    const WordSearch automatic(words, codePage);
    int matched = 0;
    for (int n = 0; n < 300; ++n) {
      const std::string line = RandomBytes(random, 80);
      bool expected = false;
      for (const std::string& word : words) {
        expected = expected || fuzz::ReferenceFind(line, word, 0, codePage) != std::string::npos;
      }
      matched += expected;
      SCOPED_TRACE(::testing::PrintToString(line) + " under " + std::to_string(codePage.number()));
      EXPECT_EQ(automaton.Find(line.data(), line.size(), 0) != line.size(), expected);
      EXPECT_EQ(automatic.Find(line.data(), line.size(), 0) != line.size(), expected);
    }
    // Both answers must be common for the comparison to mean anything.
    EXPECT_GT(matched, 40);
    EXPECT_LT(matched, 260);
  }
}

}  // namespace
}  // namespace quillet
