/*
 * Tests TextLineReader through its two interfaces over in-memory inputs. ReadLine hands out lines
 * in text mode: CR LF is folded to LF and the data ends at a Ctrl-Z. CompleteLines, Consume and
 * TakeRest hand out the raw bytes of complete lines, then whatever is left. The block sizes and
 * read chunks vary so that line ends fall across every boundary. Further input stubs check that
 * every read lands on a page boundary, and that a read error ends the data and keeps the system's
 * error.
 */
#include "io/text_line_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "memory_files.h"

namespace quillet {
namespace {

using quillet::testing::MemoryInputFile;

// Runs a reader to the end over a MemoryInputFile that gives at most maxChunk bytes per read, with
// blocks of blockBytes. It checks that no failure was reported and that another call still finds
// nothing.
std::vector<std::string> ReadAll(const std::string& bytes, size_t blockBytes, size_t maxChunk) {
  TextLineReader reader(std::make_unique<MemoryInputFile>(bytes, maxChunk), blockBytes);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  EXPECT_FALSE(reader.Failed());
  EXPECT_FALSE(reader.ReadLine(line)) << "the reader stays at the end";
  return lines;
}

using Lines = std::vector<std::string>;

TEST(TextLineReader, DeliversLinesByTheTextModeRules) {
  const struct {
    const char* name;
    std::string source;
    Lines expected;
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF becomes LF", "a\r\nb\r\n", {"a\n", "b\n"}},
      {"last line without end", "a\nb", {"a\n", "b"}},
      {"lone CR is data", "a\rb\r\n", {"a\rb\n"}},
      {"CR CR LF gives CR LF", "a\r\r\n", {"a\r\n"}},
      {"final CR stays", "a\r", {"a\r"}},
      {"data ends at Ctrl-Z", "ab\x1A" "cd\r\n", {"ab"}},
      {"only Ctrl-Z", "\x1A", {}},
      {"CR before Ctrl-Z stays", "a\r\x1A\n", {"a\r"}},
      {"NUL is data", std::string("ab\0cd\r\nef", 9), {std::string("ab\0cd\n", 6), "ef"}},
      {"leading NUL", std::string("\0x\r\ny", 5), {std::string("\0x\n", 3), "y"}},
      {"byte-order mark is data", "\xEF\xBB\xBFhi\r\n", {"\xEF\xBB\xBFhi\n"}},
      {"empty lines", "\r\n\n\r\n", {"\n", "\n", "\n"}},
      {"GBK passes unchanged", "\xBE\xAF\xB8\xE6\r\n\x81\x41", {"\xBE\xAF\xB8\xE6\n", "\x81\x41"}},
      {"high bytes and LF", "\xFF\n\x80", {"\xFF\n", "\x80"}},
  };
  // Block sizes and read chunks that make CR LF pairs straddle every boundary.
  const size_t blockSizes[] = {1, 2, 3, 5, 4096};
  // SIZE_MAX hands out the whole source in one read.
  const size_t chunkSizes[] = {1, 2, 7, SIZE_MAX};
  for (const auto& c : cases) {
    for (size_t block : blockSizes) {
      for (size_t chunk : chunkSizes) {
        SCOPED_TRACE(std::string(c.name) + ", block " + std::to_string(block) + ", chunk " +
                     std::to_string(chunk));
        EXPECT_EQ(ReadAll(c.source, block, chunk), c.expected);
      }
    }
  }
}

TEST(TextLineReader, LongLinesArriveWhole) {
  const std::string line2500(2500, 'x');
  const std::string line1023(1023, 'y');
  const std::string source = line2500 + "\r\n" + line1023 + "\r\nz";
  // A block of 3 or 1000 is smaller than the 2500-byte line, so that line has to be put together
  // across many blocks.
  for (size_t block : {size_t{3}, size_t{1000}, TextLineReader::DEFAULT_BLOCK_BYTES}) {
    SCOPED_TRACE(block);
    EXPECT_EQ(ReadAll(source, block, SIZE_MAX), (Lines{line2500 + "\n", line1023 + "\n", "z"}));
  }
}

TEST(TextLineReader, ALineLongerThanManyBlocksKeepsItsBytes) {
  std::string line;
  for (int i = 0; i < 300000; ++i) line += static_cast<char>('a' + i % 26);
  // "\r\r\n" folds only its last CR LF, so the line keeps one CR before its LF.
  const std::string source = line + "\r\r\n" + "tail";
  EXPECT_EQ(ReadAll(source, 4096, 1000), (Lines{line + "\r\n", "tail"}));
}

// Hands out its bytes in chunks of at most `maxChunk` and notes every read
// whose buffer does not start on a page boundary.
class AlignmentCheckingInput : public InputFile {
 public:
  // The count lives with the test and is passed by reference, so it can be read after the reader,
  // which owns this input, is done.
  AlignmentCheckingInput(std::string bytes, size_t maxChunk, int& misalignedReads)
      : file_(std::move(bytes), maxChunk), misalignedReads_(misalignedReads) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    // A buffer whose address is not a multiple of PAGE_BYTES is counted as misaligned.
    if (reinterpret_cast<uintptr_t>(buffer) % PAGE_BYTES != 0) ++misalignedReads_;
    return file_.Read(buffer, size);
  }

 private:
  quillet::testing::MemoryInputFile file_;
  int& misalignedReads_;
};

TEST(TextLineReader, EveryReadLandsOnAPageBoundaryWhateverIsCarriedOver) {
  // Lines of every length up to a few pages, so that the unfinished line
  // carried into each read varies, and one line longer than two blocks.
  std::string source;
  Lines expected;
  for (size_t i = 0; source.size() < 200'000; ++i) {
    // Line lengths of i*7 % 9000 vary from empty to almost 9000 bytes, so the part carried into
    // each 8192-byte block keeps changing.
    const std::string line(i * 7 % 9000, static_cast<char>('a' + i % 26));
    source += line + "\r\n";
    expected.push_back(line + "\n");
  }
  // A 20000-byte line is longer than two 8192-byte blocks.
  const std::string longLine(20'000, 'L');
  source += longLine + "\r\nend";
  expected.push_back(longLine + "\n");
  expected.push_back("end");
  for (size_t chunk : {size_t{1000}, size_t{8192}, SIZE_MAX}) {
    SCOPED_TRACE("chunk " + std::to_string(chunk));
    int misalignedReads = 0;
    TextLineReader reader(std::make_unique<AlignmentCheckingInput>(source, chunk, misalignedReads),
                          8192);
    Lines lines;
    std::string line;
    while (reader.ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(misalignedReads, 0);
  }
}

class FailingInput : public InputFile {
 public:
  FailingInput(std::string bytes, size_t failAfter) : bytes_(std::move(bytes)), failAfter_(failAfter) {}
  // Hands out bytes up to failAfter_ and then returns -1 for good. With "one\r\ntwo..." and 7, the
  // bytes "one\r\ntw" arrive, then the failure.
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    if (pos_ >= failAfter_) return -1;
    // The clamp keeps the copy from going past the failure point.
    const size_t n = std::min(size, failAfter_ - pos_);
    std::copy_n(bytes_.data() + pos_, n, buffer);
    pos_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  static constexpr SystemError ERROR_NUMBER = 5;
  SystemError LastError() const override { return pos_ >= failAfter_ ? ERROR_NUMBER : 0; }

 private:
  std::string bytes_;
  size_t failAfter_;
  size_t pos_ = 0;
};

TEST(TextLineReader, AReadErrorEndsTheDataAndIsReported) {
  // With 4-byte blocks and a failure after 7 bytes, only "one" is complete before the error; the
  // started "tw" is lost.
  TextLineReader reader(std::make_unique<FailingInput>("one\r\ntwo\r\nthree\r\n", 7), 4);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "one\n");
  EXPECT_FALSE(reader.ReadLine(line)) << "the incomplete line is not delivered";
  EXPECT_TRUE(reader.Failed());
  EXPECT_FALSE(reader.ReadLine(line));
}

// The block interface hands out the raw bytes of complete lines (CR LF not
// folded), then the last line without LF; nothing after a Ctrl-Z.
TEST(TextLineReader, CompleteLinesHandOutRawBlocksThenTheRest) {
  const struct {
    const char* name;
    std::string bytes;
    std::string lines;
    std::string rest;
    size_t bytesRead;  // the input hands out 2 bytes at a time
  } cases[] = {
      {"lines and a last one without LF", "ab\r\ncd\nef", "ab\r\ncd\n", "ef", 9},
      {"every line ended", "a\nb\r\n", "a\nb\r\n", "", 5},
      {"no line end at all", "abcdef", "", "abcdef", 6},
      {"reading stops at a Ctrl-Z", "a\nb\x1A" "c\n", "a\n", "b", 4},
      {"empty", "", "", "", 0},
  };
  for (const auto& c : cases) {
    for (size_t block : {size_t{1}, size_t{3}, size_t{1000}}) {
      SCOPED_TRACE(std::string(c.name) + ", block " + std::to_string(block));
      TextLineReader reader(std::make_unique<MemoryInputFile>(c.bytes, 2), block);
      std::string lines;
      // An empty span means no complete line is left to hand out.
      for (ByteSpan span = reader.CompleteLines(); span.size > 0; span = reader.CompleteLines()) {
        EXPECT_EQ(span.data[span.size - 1], '\n') << "a span ends with a complete line";
        // Consume in two steps: what is not consumed comes again.
        const size_t half = span.size / 2;
        lines.append(span.data, half);
        // Consuming only half leaves the rest of the span pending, and the next CompleteLines must
        // return exactly that rest.
        reader.Consume(half);
        const ByteSpan again = reader.CompleteLines();
        ASSERT_EQ(again.size, span.size - half);
        lines.append(again.data, again.size);
        reader.Consume(again.size);
      }
      EXPECT_EQ(lines, c.lines);
      EXPECT_EQ(reader.TakeRest(), c.rest);
      // A second TakeRest returns nothing, because the rest was taken already.
      EXPECT_EQ(reader.TakeRest(), "") << "the rest is delivered once";
      EXPECT_FALSE(reader.Failed());
      EXPECT_EQ(reader.BytesRead(), c.bytesRead);
    }
  }
}

TEST(TextLineReader, AReadErrorStopsTheBlocksAndKeepsTheSystemsReason) {
  // The failure after 7 bytes comes after "one\r\n" is complete, so only that line comes out as a
  // block.
  TextLineReader reader(std::make_unique<FailingInput>("one\r\ntwo\r\nthree", 7), 4);
  std::string lines;
  for (ByteSpan span = reader.CompleteLines(); span.size > 0; span = reader.CompleteLines()) {
    lines.append(span.data, span.size);
    reader.Consume(span.size);
  }
  EXPECT_EQ(lines, "one\r\n");
  EXPECT_TRUE(reader.Failed());
  // The error is the one the input reported when its read failed.
  EXPECT_EQ(reader.Error(), FailingInput::ERROR_NUMBER);
  EXPECT_EQ(reader.TakeRest(), "") << "no rest is handed out after a read error";
}

}  // namespace
}  // namespace quillet
