// The word filter inside the run's line loop, where whole blocks of lines are
// searched at once: the lines written must be those that the filter passes
// one line at a time.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "run/line_loop.h"
#include "memory_files.h"
#include "quillet/typed_words.h"
#include "test_options.h"
#include "reference_filter.h"

namespace quillet {
namespace {

using testing::GB18030;
using testing::GBK;
using testing::UTF8;

std::string Repeat(const std::string& text, size_t times) {
  std::string out;
  for (size_t k = 0; k < times; ++k) out += text;
  return out;
}

// Runs the filter alone over `source`, read in blocks of `blockBytes`; the
// words as the dialog's field holds them.
std::string Filtered(const std::string& source, const std::string& words,
                     const CodePage& codePage, size_t blockBytes) {
  std::string saved;
  TextLineReader reader(std::make_unique<testing::MemoryInputFile>(source), blockBytes);
  TextLineWriter writer(std::make_unique<testing::MemoryOutputFile>(saved));
  LineOptions options;
  options.filter = {true, SplitFilterWords(words, codePage)};
  RunLineLoop(reader, writer, options, codePage);
  writer.Close();
  return saved;
}

// Forty words that occur nowhere below, put first, so that the list takes
// the search for many words and its last word stays the same.
std::string WithManyWords(const std::string& words) {
  std::string list;
  for (int k = 0; k < 40; ++k) list += "zz" + std::to_string(k) + ";;";
  return list + words;
}

const std::string CHARACTER_RUN = Repeat("\xB0\xA1", 300000);  // 600,000 bytes of 啊

TEST(FilterRun, WritesTheLinesThatHoldAWordAtACharacterStart) {
  const struct {
    const char* name;
    std::string words, source;
    const CodePage& codePage;
    std::string saved;
  } cases[] = {
      {"two words", "apple;;pear", "green apple\r\npeach\r\npearl\r\n", GBK,
       "green apple\r\npearl\r\n"},
      // Every candidate but one stands on a trail byte of a long line.
      {"a long line of lead bytes", "\xA1\xB0",
       CHARACTER_RUN + "\r\nx\r\n" + CHARACTER_RUN + "\xA1\xB0\r\n", GBK,
       CHARACTER_RUN + "\xA1\xB0\r\n"},
      {"a word ending with a lead byte", "x\xB0", "ax\xB0\xA1\r\nx\r\n", GBK, "ax\xB0\xA1\r\n"},
      {"a line after a lone lead byte and its LF", "\xA1\xB0", "\x81\n\xA1\xB0\r\n", GBK,
       "\xA1\xB0\r\n"},
      {"words that are prefixes and suffixes of each other", "he;;she;;hers",
       "ushers\r\nher\r\nsh\r\n", GBK, "ushers\r\nher\r\n"},
      // U+20000 (95 32 82 36) straddling two four-byte characters, then alone.
      {"a four-byte word in GB18030", "\x95\x32\x82\x36",
       "\x81\x30\x95\x32\x82\x36\x81\x30\r\nA\x95\x32\x82\x36\r\n", GB18030,
       "A\x95\x32\x82\x36\r\n"},
      {"the same bytes as two-byte characters", "\x95\x32\x82\x36",
       "\x81\x30\x95\x32\x82\x36\x81\x30\r\nA\x95\x32\x82\x36\r\n", GBK,
       "\x81\x30\x95\x32\x82\x36\x81\x30\r\nA\x95\x32\x82\x36\r\n"},
      {"an empty last word passes every line", "apple;;", "pear\r\n\r\n", GBK, "pear\r\n\r\n"},
      {"an empty list passes every line", "", "pear\r\n\r\n", GBK, "pear\r\n\r\n"},
  };
  for (const auto& c : cases) {
    for (const bool many : {false, true}) {
      for (const size_t blockBytes : {size_t{16}, TextLineReader::DEFAULT_BLOCK_BYTES}) {
        SCOPED_TRACE(std::string(c.name) + (many ? ", many words" : "") + ", blocks of " +
                     std::to_string(blockBytes));
        const std::string words = many ? WithManyWords(c.words) : c.words;
        EXPECT_TRUE(Filtered(c.source, words, c.codePage, blockBytes) == c.saved);
      }
    }
  }
}

TEST(FilterRun, ThousandsOfWordsPassTheSameLinesAsAPlainSearch) {
  std::mt19937 random(11);
  const char bytes[] = {'a', 'b', 'c', ' ', '\xB0', '\xA1', '\x81', '0', '5', '\xE4', '\xB8'};
  const auto text = [&](size_t maxSize) {
    std::string t(random() % (maxSize + 1), ' ');
    for (char& c : t) c = bytes[random() % sizeof bytes];
    return t;
  };
  for (const CodePage& codePage : {GBK, GB18030, UTF8}) {
    std::string list;
    for (int k = 0; k < 2500; ++k) list += (k > 0 ? ";;" : "") + text(3) + text(3) + "ab";
    std::string source;
    std::string expected;
    const std::vector<std::string> words = fuzz::ReferenceWords(list, codePage);
    for (int n = 0; n < 500; ++n) {
      const std::string line = text(70);
      source += line + "\r\n";
      for (const std::string& word : words) {
        if (fuzz::ReferenceContains(line + "\n", word, codePage)) {
          expected += line + "\r\n";
          break;
        }
      }
    }
    SCOPED_TRACE(codePage.number());
    // Both kinds of line must be common for the comparison to mean anything.
    EXPECT_GT(expected.size(), source.size() / 5);
    EXPECT_LT(expected.size(), source.size() * 4 / 5);
    EXPECT_TRUE(Filtered(source, list, codePage, 100) == expected);
  }
}

}  // namespace
}  // namespace quillet
