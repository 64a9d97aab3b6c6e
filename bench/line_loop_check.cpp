// Differential check of the run's line loop: for many random sources and
// settings, RunStreams (also with lines streamed through a tiny long-line
// limit) must write the same bytes and count the same
// lines as the plain loop (ReadLine, LineMatchesFilter, EditLine, Write) that
// defines it. The sources are built from the bytes the shortcuts care about
// (CR, LF, NUL, 0x1A, lead bytes, GB18030's four-byte characters, pieces of
// the words) and are handed out in short reads of random sizes, so lines and
// CR LF pairs straddle the blocks. A quarter of the word lists hold many
// words. A third of the runs ignore letter case, a third count characters. The
// line-end form (CR LF, LF, or each line's own) is picked at random.
//
// Usage: line_loop_check [ROUNDS] [SEED]; prints the first difference and
// exits 1, or exits 0.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quillet/code_page.h"
#include "quillet/file_system.h"
#include "edits/line_edit.h"
#include "quillet/line_trace.h"
#include "quillet/option_table.h"
#include "memory_files.h"
#include "quillet/run_core.h"
#include "io/text_line_reader.h"
#include "io/text_line_writer.h"
#include "search/word_filter.h"

namespace {

using namespace quillet;

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 7) {}
  uint32_t Below(uint32_t n) {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<uint32_t>(((state_ * 0x2545F4914F6CDD1Dull) >> 32) % n);
  }

 private:
  uint64_t state_;
};

class ChoppedInput : public InputFile {
 public:
  ChoppedInput(std::string bytes, uint64_t seed, bool positioned = false)
      : bytes_(std::move(bytes)), random_(seed), positioned_(positioned) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    size_t chunk = random_.Below(4) == 0 ? size : 1 + random_.Below(300);
    chunk = std::min<size_t>({chunk, size, bytes_.size() - pos_});
    std::copy_n(bytes_.data() + pos_, chunk, buffer);
    pos_ += chunk;
    return static_cast<std::ptrdiff_t>(chunk);
  }
  // When positioned, reads by position as a regular file does.
  bool CanReadAt() const override { return positioned_; }
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
    if (!positioned_) return -1;
    if (offset >= bytes_.size()) return 0;
    const size_t chunk = std::min<size_t>(size, bytes_.size() - static_cast<size_t>(offset));
    std::copy_n(bytes_.data() + offset, chunk, buffer);
    return static_cast<std::ptrdiff_t>(chunk);
  }

 private:
  std::string bytes_;
  Random random_;
  bool positioned_;
  size_t pos_ = 0;
};

// One source file and the saved files, in memory.
const char ALPHABET[] = {'a', 'b', 'X', 'e', 'r', 'o', ';', 'A', ' ', '\r', '\n', '\0', 'B', 'E', 'x',
                         '\x81', '\xB0', '\xA1', '\xBE', '\xAF', '\xB8', '\xE6', '\x41',
                         '0', '6'};

const char LEAD_BYTES[] = {'\x81', '\xB0', '\xA1', '\xBE', '\xAF', '\xB8', '\xE6', '\xFE'};

// Four-byte characters of GB18030 (two-byte pairs elsewhere): U+0080, U+20000; UTF-8
// characters of two to four bytes and a sequence cut short; EUC-JP's three-byte form.
const char* const FOUR_BYTE_CHARACTERS[] = {"\x81\x30\x81\x30", "\x95\x32\x82\x36",
                                            "\xE4\xB8\xAD", "\xC3\xA9", "\xF0\x9F\x98\x80",
                                            "\xE4\xB8", "\x8F\xB0\xA1"};

// Any bytes of the alphabet, or mostly lead bytes, so that long runs of them
// end at every parity; now and then a four-byte character.
std::string RandomText(Random& random, size_t maxSize) {
  std::string text;
  const size_t size = random.Below(static_cast<uint32_t>(maxSize + 1));
  const bool leadHeavy = random.Below(4) == 0;
  while (text.size() < size) {
    if (random.Below(16) == 0) {
      text += FOUR_BYTE_CHARACTERS[random.Below(sizeof FOUR_BYTE_CHARACTERS / sizeof FOUR_BYTE_CHARACTERS[0])];
      continue;
    }
    text += leadHeavy && random.Below(10) != 0 ? LEAD_BYTES[random.Below(sizeof LEAD_BYTES)]
                                               : ALPHABET[random.Below(sizeof ALPHABET)];
  }
  return text;
}

// Many words, most of them plain (no line end, not empty), so that the
// search for many words at once runs on whole blocks.
std::vector<std::string> RandomWordList(Random& random) {
  std::vector<std::string> list;
  const size_t count = 9 + random.Below(random.Below(4) == 0 ? 3000 : 60);
  for (size_t k = 0; k < count; ++k) {
    std::string word = RandomText(random, 7);
    if (random.Below(20) != 0) {
      word.erase(std::remove_if(word.begin(), word.end(), [](char c) { return c == '\r' || c == '\n'; }),
                 word.end());
      if (word.size() < 2) word += "ab";
    }
    list.push_back(std::move(word));
  }
  return list;
}

// Mostly short texts without line ends, as typed; now and then anything.
std::string RandomSettingText(Random& random) {
  if (random.Below(5) == 0) return RandomText(random, 4);
  static const char* const TYPICAL[] = {"ab", "X", "error", "Ab", "ERROR", "\x81\x41", "\x81\x61",
                                        "\xBE\xAF\xB8\xE6", "[", "]", "A", "\xB0", "e",
                                        "error;;\xBE\xAF\xB8\xE6", "a;;;b", "",
                                        "\x95\x32\x82\x36", "\x81\x30", "\xE4\xB8\xAD",
                                        "\xB8\xAD", "\x8F\xB0\xA1"};
  return TYPICAL[random.Below(sizeof TYPICAL / sizeof TYPICAL[0])];
}

std::string RandomSource(Random& random) {
  std::string source;
  const size_t lines = random.Below(40);
  for (size_t k = 0; k < lines; ++k) {
    const uint32_t kind = random.Below(8);
    source += RandomText(random, kind == 0 ? 1500 : kind < 3 ? 80 : 12);
    const uint32_t end = random.Below(10);
    source += end < 6 ? "\r\n" : end < 8 ? "\n" : "";
  }
  if (random.Below(20) == 0) source += '\x1A' + RandomText(random, 10);
  return source;
}


int32_t RandomCount(Random& random) {
  if (random.Below(10) == 0) return random.Below(2) == 0 ? INT32_MAX / 2 : -5000;
  return static_cast<int32_t>(random.Below(14)) - 3;
}

// Options filled by walking the option table, so that every option, a new
// one too, is checked: each on in one round of three, with random texts,
// word lists and counts. The switches are the rounds' MatchRules.
LineOptions RandomOptions(Random& random) {
  LineOptions options;
  for (const OptionEntry& entry : LINE_OPTION_TABLE) {
    *entry.on(options) = random.Below(3) == 0;
    for (size_t k = 0; k < entry.fieldCount; ++k) {
      const OptionField& field = entry.fields[k];
      switch (field.kind) {
        case FieldKind::Text: *field.text(options) = RandomSettingText(random); break;
        case FieldKind::Words:
          *field.words(options) = random.Below(4) == 0
                                      ? RandomWordList(random)
                                      : std::vector<std::string>{RandomSettingText(random)};
          break;
        case FieldKind::Count: *field.count(options) = RandomCount(random); break;
        case FieldKind::Switch: break;
      }
    }
  }
  return options;
}

// The options as the table names them, for the report of a difference.
std::string Describe(LineOptions options);

// Whether each LF-ended line of the data (up to the first Ctrl-Z) ends in CR LF.
std::vector<bool> CrLfEndings(const std::string& source) {
  std::vector<bool> crLf;
  const size_t end = std::min(source.find('\x1A'), source.size());
  for (size_t k = 0; k < end; ++k) {
    if (source[k] == '\n') crLf.push_back(k > 0 && source[k - 1] == '\r');
  }
  return crLf;
}

// The loop as the rules state it, one line text at a time.
int64_t ReferenceRun(const std::string& source, const LineOptions& settings,
                     const MatchRules& rules, LineEnd lineEnd, const CodePage& codePage,
                     std::string& saved) {
  TextLineReader reader(std::make_unique<ChoppedInput>(source, 1), 7);
  TextLineWriter writer(std::make_unique<testing::MemoryOutputFile>(saved), 5);
  const std::vector<bool> crLf = CrLfEndings(source);
  size_t lineNumber = 0;
  if (lineEnd == LineEnd::Lf) writer.SetLineEnd(LineEnd::Lf);
  // LineMatchesFilter for each line, with the words cut once.
  const WordFilter filter(settings.filter.words, codePage, WordSearchMethod::Automatic,
                          rules.ignoreCase ? LetterCase::Ignore : LetterCase::Exact);
  const LineOptions options = WithMatchRules(settings, rules);
  int64_t count = 0;
  std::string line;
  while (reader.ReadLine(line)) {
    if (lineEnd == LineEnd::Keep && lineNumber < crLf.size()) {
      writer.SetLineEnd(crLf[lineNumber] ? LineEnd::CrLf : LineEnd::Lf);
    }
    ++lineNumber;
    if (settings.filter.on && !filter.Matches(line)) continue;
    writer.Write(EditLine(options, codePage, line));
    ++count;
  }
  writer.Close();
  return count;
}

// Printable text with the other bytes as \XX; long texts are cut short.
std::string Hex(const std::string& bytes) {
  constexpr size_t SHOWN_BYTES = 300;
  std::string out;
  char hex[4];
  for (unsigned char c : bytes.substr(0, SHOWN_BYTES)) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(hex, sizeof hex, "%02X", c);
      out += std::string("\\") + hex;
    }
  }
  if (bytes.size() > SHOWN_BYTES) out += "...";
  return out;
}

std::string Describe(LineOptions options) {
  std::string out;
  for (const OptionEntry& entry : LINE_OPTION_TABLE) {
    if (!*entry.on(options)) continue;
    out += std::string(entry.name) + " {";
    for (size_t k = 0; k < entry.fieldCount; ++k) {
      const OptionField& field = entry.fields[k];
      out += std::string(" ") + field.name + "=";
      switch (field.kind) {
        case FieldKind::Text: out += "\"" + Hex(*field.text(options)) + "\""; break;
        case FieldKind::Words:
          for (const std::string& word : *field.words(options)) out += "\"" + Hex(word) + "\",";
          break;
        case FieldKind::Count: out += std::to_string(*field.count(options)); break;
        case FieldKind::Switch: out += *field.flag(options) ? "1" : "0"; break;
      }
    }
    out += " } ";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const long rounds = argc > 1 ? std::atol(argv[1]) : 200000;
  Random random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
  const CodePage pages[] = {CodePage::FromNumber(936), CodePage(), CodePage::FromNumber(54936),
                            CodePage::FromNumber(65001), CodePage::FromNumber(51932)};
  for (long round = 0; round < rounds; ++round) {
    const std::string source = RandomSource(random);
    const LineOptions settings = RandomOptions(random);
    const MatchRules rules{random.Below(3) == 0, random.Below(3) == 0};
    const uint32_t pick = random.Below(11);
    const CodePage& codePage = pages[pick < 4 ? 0 : pick < 6 ? 1 : pick < 8 ? 2 : pick < 10 ? 3 : 4];
    const LineEnd lineEnds[] = {LineEnd::CrLf, LineEnd::CrLf, LineEnd::Lf, LineEnd::Keep};
    const LineEnd lineEnd = lineEnds[random.Below(4)];
    LineOptions options = settings;
    options.lineEnd = lineEnd;
    std::string expected;
    const int64_t expectedCount = ReferenceRun(source, settings, rules, lineEnd, codePage, expected);
    // Two rounds in three stream every line longer than a few bytes, by
    // position or from scratch copies, a few bytes at a time.
    LongLineSettings longLines;
    const uint32_t longLinePick = random.Below(3);
    if (longLinePick > 0) {
      longLines.inMemoryBytes = 1 + random.Below(12);
      longLines.chunkBytes = 1 + random.Below(9);
    }
    ChoppedInput input(source, static_cast<uint64_t>(round), longLinePick == 1);
    std::string actual;
    testing::MemoryOutputFile output(actual);
    const RunResult report =
        RunStreams(input, output, WithMatchRules(options, rules), codePage, nullptr, longLines);
    if (report.outcome != RunOutcome::Success || report.linesWritten != expectedCount ||
        actual != expected) {
      std::printf("round %ld differs (code page %d, ignore case %d, chars %d, line end %d)\n"
                  "source:   %s\n",
                  round, codePage.number(), rules.ignoreCase, rules.countCharacters,
                  static_cast<int>(lineEnd), Hex(source).c_str());
      std::printf("long lines: limit %zu, chunk %zu, %s\n", longLines.inMemoryBytes,
                  longLines.chunkBytes, longLinePick == 1 ? "by position" : "scratch copies");
      std::printf("options: %s\n", Describe(settings).c_str());
      std::printf("expected %lld lines: %s\nactual   %lld lines: %s\n",
                  static_cast<long long>(expectedCount), Hex(expected).c_str(),
                  static_cast<long long>(report.linesWritten), Hex(actual).c_str());
      return 1;
    }
    // The trace of the lines, which shows what a run would change, writes
    // the same bytes line by line.
    std::string traced;
    ChoppedInput traceInput(source, static_cast<uint64_t>(round) + 1);
    TraceLines(traceInput, WithMatchRules(options, rules), codePage, [&traced](const TracedLine& line) {
      traced += line.saved;
      return true;
    });
    if (traced != expected) {
      std::printf("round %ld: the trace differs\nsource:   %s\nexpected: %s\ntraced:   %s\n",
                  round, Hex(source).c_str(), Hex(expected).c_str(), Hex(traced).c_str());
      return 1;
    }
  }
  std::printf("line loop check: %ld rounds agree\n", rounds);
  return 0;
}
