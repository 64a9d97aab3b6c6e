/*
 * Tests TextLineWriter. Its Write turns each LF in the text into CR LF and changes no other byte.
 * WriteRaw and Reserve/Commit pass bytes through as given, and all of them share one buffer that
 * is flushed to an OutputFile. Most cases run with buffers of 2, 3 or 5 bytes as well as a large
 * one, so conversions and flushes fall across buffer edges. A round trip through TextLineReader
 * and a failing output check line-end handling and how errors are reported.
 */
#include "io/text_line_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_files.h"
#include "temp_dir.h"
#include "io/text_line_reader.h"

namespace quillet {
namespace {

using quillet::testing::MemoryInputFile;
using quillet::testing::MemoryOutputFile;

// Writes each text, expecting every Write to succeed, then closes so the buffered bytes reach the
// sink before it is returned.
std::string WriteAll(const std::vector<std::string>& texts, size_t bufferBytes) {
  std::string sink;
  TextLineWriter writer(std::make_unique<MemoryOutputFile>(sink), bufferBytes);
  for (const std::string& text : texts) EXPECT_TRUE(writer.Write(text));
  EXPECT_TRUE(writer.Close());
  return sink;
}

TEST(TextLineWriter, WritesEachLFAsCRLFAndNothingElse) {
  const struct {
    const char* name;
    std::vector<std::string> texts;
    std::string expected;
  } cases[] = {
      {"nothing", {}, ""},
      {"lines", {"a\n", "b\n"}, "a\r\nb\r\n"},
      {"no line end added", {"a\n", "b"}, "a\r\nb"},
      {"texts without LF run on", {"ab", "", "cd\n"}, "abcd\r\n"},
      {"CR before LF gives CR CR LF", {"a\r\n"}, "a\r\r\n"},
      {"LF in the middle", {"a\nb\n"}, "a\r\nb\r\n"},
      {"NUL is written", {std::string("a\0b\n", 4)}, std::string("a\0b\r\n", 5)},
      {"bare LFs", {"\n\n"}, "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    // Buffers of 2 and 3 bytes force flushes mid-text, so an LF that grows to two bytes can
    // straddle a flush.
    for (size_t buffer : {size_t{2}, size_t{3}, size_t{64}}) {
      SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(buffer));
      EXPECT_EQ(WriteAll(c.texts, buffer), c.expected);
    }
  }
}

// Writing "a\r\n" directly gives CR CR LF, yet here each CR LF of the source comes back as it was.
// The reader and writer must therefore agree on line ends, while a lone LF gains a CR and lone CRs
// stay.
TEST(TextLineWriter, ReadingThenWritingPutsACRBeforeEachLoneLF) {
  using namespace std::string_literals;
  const std::string source = "a\r\nb\nc\r\rd\0e\r\n\xBE\xAF\nlast\r"s;
  const std::string expected = "a\r\nb\r\nc\r\rd\0e\r\n\xBE\xAF\r\nlast\r"s;
  // A source chunk of 3 and a reader buffer of 2 make lines cross many reads.
  TextLineReader reader(std::make_unique<MemoryInputFile>(source, 3), 2);
  std::string sink;
  TextLineWriter writer(std::make_unique<MemoryOutputFile>(sink), 5);
  std::string_view line;
  while (reader.ReadLine(line)) writer.Write(line);
  writer.Close();
  EXPECT_EQ(sink, expected);
}

// Write fails once the running total of bytes asked for passes failAfter, and the total keeps
// growing on failed calls too. Close fails only when closeFails is set.
class FailingOutput : public OutputFile {
 public:
  FailingOutput(size_t failAfter, bool closeFails) : failAfter_(failAfter), closeFails_(closeFails) {}
  bool Write(const char*, size_t size) override {
    written_ += size;
    return written_ <= failAfter_;
  }
  bool Close() override { return !closeFails_; }

 private:
  size_t failAfter_;
  bool closeFails_;
  size_t written_ = 0;
};

TEST(TextLineWriter, ReportsWriteAndCloseFailures) {
  {
    TextLineWriter writer(std::make_unique<FailingOutput>(4, false), 4);
    EXPECT_TRUE(writer.Write("abc"));
    // "abc" fits the 4-byte buffer, so nothing reaches the output yet; the seven more bytes push
    // the output's total past 4.
    EXPECT_FALSE(writer.Write("defghij")) << "the full buffer cannot be flushed";
    EXPECT_FALSE(writer.Write("k"));
    EXPECT_FALSE(writer.Close());
  }
  {
    // Writes never fail here, so only the Close result shows the failure.
    TextLineWriter writer(std::make_unique<FailingOutput>(SIZE_MAX, true), 4);
    EXPECT_TRUE(writer.Write("abc\n"));
    EXPECT_FALSE(writer.Close());
  }
}

// Raw bytes, reserved room and line texts land in the order they were given.
TEST(TextLineWriter, RawReservedAndLineTextsKeepTheirOrder) {
  for (size_t buffer : {size_t{2}, size_t{5}, size_t{64}}) {
    SCOPED_TRACE(buffer);
    std::string sink;
    TextLineWriter writer(std::make_unique<MemoryOutputFile>(sink), buffer);
    ASSERT_TRUE(writer.Write("a\n"));
    ASSERT_TRUE(writer.WriteRaw("raw\n", 4));
    if (char* room = writer.Reserve(2)) {
      room[0] = 'x';
      room[1] = 'y';
      writer.Commit(2);
    } else {
      // Reserve may give null only when the buffer is smaller than the room asked for.
      EXPECT_LT(buffer, 2u) << "room that fits the buffer is always given";
    }
    ASSERT_TRUE(writer.WriteRaw("0123456789", 10));  // larger than small buffers
    ASSERT_TRUE(writer.Write("z"));
    // Counts bytes after conversion: 3 for "a" CR LF, 4 raw, 2 reserved, 10 raw and 1, giving 20.
    EXPECT_EQ(writer.BytesWritten(), 3u + 4 + 2 + 10 + 1);
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(sink, "a\r\nraw\nxy0123456789z");
    EXPECT_EQ(writer.Reserve(1), nullptr) << "nothing is taken after Close";
  }
}

}  // namespace
}  // namespace quillet
