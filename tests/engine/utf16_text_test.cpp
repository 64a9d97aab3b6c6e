// UTF-16 files read as UTF-8 and written back: exact bytes both ways in either byte
// order, any read and write sizes, and the errors with their offsets.
#include "io/utf16_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "memory_files.h"

namespace quillet {
namespace {

using testing::MemoryInputFile;
using testing::MemoryOutputFile;

// Collects the decoded text, the value that ended the read loop and any coding error.
struct Decoded {
  std::string text;
  std::ptrdiff_t last = 0;  // the last Read's result
  std::optional<TextCodingError> error;
};

// The loop ends at the first Read that returns 0 (end) or a negative value (error). That value
// stays in last, so 0 marks a clean end and -1 a failure. sourceChunk is passed to MemoryInputFile
// as its chunk size.
Decoded Decode(const std::string& utf16, ByteOrder order, size_t readSize = 4096,
               size_t sourceChunk = SIZE_MAX) {
  MemoryInputFile source(utf16, sourceChunk);
  Utf16DecodingInput input(source, order);
  Decoded out;
  std::vector<char> buffer(readSize);
  while ((out.last = input.Read(buffer.data(), buffer.size())) > 0) {
    out.text.append(buffer.data(), static_cast<size_t>(out.last));
  }
  out.error = input.CodingError();
  return out;
}

struct Encoded {
  std::string bytes;
  bool written = true;
  bool closed = true;
  std::optional<TextCodingError> error;
};

// Writes in pieces of writeSize and stops at the first failed Write. Close is called even after a
// failure, so the result shows whether Write or Close reported it.
Encoded Encode(const std::string& utf8, ByteOrder order, size_t writeSize = SIZE_MAX) {
  Encoded out;
  MemoryOutputFile target(out.bytes);
  Utf16EncodingOutput output(target, order);
  for (size_t at = 0; at < utf8.size() && out.written; at += writeSize) {
    out.written = output.Write(utf8.data() + at, std::min(writeSize, utf8.size() - at));
  }
  out.closed = output.Close();
  out.error = output.CodingError();
  return out;
}

// Swaps each byte pair, turning the little-endian forms below into big-endian ones; an odd last
// byte stays in place.
std::string Swapped(std::string bytes) {
  for (size_t k = 0; k + 1 < bytes.size(); k += 2) std::swap(bytes[k], bytes[k + 1]);
  return bytes;
}

struct Pair {
  const char* what;
  std::string utf8;
  std::string utf16le;
};

// Each entry holds UTF-8 and its UTF-16LE bytes. A byte-order mark is converted like any other
// character, not dropped.
const std::vector<Pair> PAIRS = {
    {"empty", "", ""},
    {"ASCII lines", "ab\r\ncd\n", std::string("a\0b\0\r\0\n\0c\0d\0\n\0", 14)},
    {"a byte-order mark", "\xEF\xBB\xBF" "a", std::string("\xFF\xFE" "a\0", 4)},
    {"Chinese", "\xE4\xB8\xAD\xE6\x96\x87", "\x2D\x4E\x87\x65"},
    {"two bytes", "\xC3\xA9", std::string("\xE9\0", 2)},
    {"an emoji (a surrogate pair)", "\xF0\x9F\x98\x80", std::string("\x3D\xD8\x00\xDE", 4)},
    {"the last code point", "\xF4\x8F\xBF\xBF", "\xFF\xDB\xFF\xDF"},
    {"NUL and a long ASCII run", std::string("0123456789\0abcdefghij", 21),
     std::string("0\0" "1\0" "2\0" "3\0" "4\0" "5\0" "6\0" "7\0" "8\0" "9\0" "\0\0"
                 "a\0" "b\0" "c\0" "d\0" "e\0" "f\0" "g\0" "h\0" "i\0" "j\0", 42)},
};

TEST(Utf16Text, ConvertsEachWayInEitherByteOrder) {
  for (const Pair& pair : PAIRS) {
    for (ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
      const std::string utf16 =
          order == ByteOrder::LittleEndian ? pair.utf16le : Swapped(pair.utf16le);
      const Decoded decoded = Decode(utf16, order);
      // 0 means the last Read hit the end without an error.
      EXPECT_EQ(decoded.last, 0) << pair.what;
      EXPECT_EQ(decoded.text, pair.utf8) << pair.what;
      const Encoded encoded = Encode(pair.utf8, order);
      EXPECT_TRUE(encoded.written && encoded.closed) << pair.what;
      EXPECT_EQ(encoded.bytes, utf16) << pair.what;
    }
  }
}

// Random text of every length of character, read and written in pieces of every size:
// the pieces never change a byte.
TEST(Utf16Text, AnyReadOrWriteSizeGivesTheSameBytes) {
  // Characters of one to four UTF-8 bytes, plus a 16-byte ASCII run.
  const std::vector<std::string> characters = {"a", "\n", "\r", std::string(1, '\0'),
                                               "\xC3\xA9", "\xE4\xB8\xAD", "\xEF\xBB\xBF",
                                               "\xF0\x9F\x98\x80", "0123456789abcdef"};
  // A fixed seed makes every round repeatable.
  std::mt19937 random(1213);
  for (int round = 0; round < 200; ++round) {
    std::string utf8;
    const size_t count = random() % 60;
    for (size_t k = 0; k < count; ++k) utf8 += characters[random() % characters.size()];
    const ByteOrder order = round % 2 ? ByteOrder::BigEndian : ByteOrder::LittleEndian;
    const Encoded whole = Encode(utf8, order);
    ASSERT_TRUE(whole.closed);
    // Sizes of 1, 2, 3, 5 and 7 cut multi-byte characters and two-byte units at every place. Each
    // result must match the single-piece encoding.
    for (size_t size : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{7}, size_t{4096}}) {
      EXPECT_EQ(Encode(utf8, order, size).bytes, whole.bytes) << "write size " << size;
      EXPECT_EQ(Decode(whole.bytes, order, size).text, utf8) << "read size " << size;
      EXPECT_EQ(Decode(whole.bytes, order, 4096, size).text, utf8) << "source chunk " << size;
    }
  }
}

// Offsets count bytes of UTF-16 input up to the start of the bad unit. "a\0\x3D\xD8x" reports its
// odd byte at 4, not the unpaired surrogate at 2.
TEST(Utf16Text, BytesThatAreNoUtf16EndTheReadingWithTheirOffset) {
  struct Case {
    const char* what;
    std::string utf16le;
    TextCodingError::Kind kind;
    uint64_t offset;
  };
  const std::vector<Case> cases = {
      {"an odd last byte", std::string("a\0b", 3), TextCodingError::Kind::OddLastByte, 2},
      {"an odd byte after a high surrogate", std::string("a\0\x3D\xD8x", 5),
       TextCodingError::Kind::OddLastByte, 4},
      {"a high surrogate at the end", std::string("a\0\x3D\xD8", 4),
       TextCodingError::Kind::UnpairedSurrogate, 2},
      {"a high surrogate before a letter", std::string("\x3D\xD8" "a\0", 4),
       TextCodingError::Kind::UnpairedSurrogate, 0},
      {"a lone low surrogate", std::string("a\0b\0\x00\xDE", 6),
       TextCodingError::Kind::UnpairedSurrogate, 4},
  };
  for (const Case& c : cases) {
    // Reads of 1 byte and of 4096 bytes must give the same error and offset.
    for (size_t readSize : {size_t{1}, size_t{4096}}) {
      const Decoded decoded = Decode(c.utf16le, ByteOrder::LittleEndian, readSize);
      EXPECT_EQ(decoded.last, -1) << c.what;
      ASSERT_TRUE(decoded.error) << c.what;
      EXPECT_EQ(decoded.error->kind, c.kind) << c.what;
      EXPECT_EQ(decoded.error->offset, c.offset) << c.what;
    }
  }
}

// Offsets count bytes of UTF-8 input up to the first byte of the bad character, e.g. 1 for
// "a\xC0\x80".
TEST(Utf16Text, BytesThatAreNoUtf8AreRefusedWithTheirOffset) {
  struct Case {
    const char* what;
    std::string utf8;
    uint64_t offset;
  };
  const std::vector<Case> cases = {
      {"a lone continuation byte", "ab\x80", 2},
      {"an overlong form", "a\xC0\x80", 1},
      {"a surrogate in UTF-8 form", "\xED\xA0\x80", 0},
      {"beyond the last code point", "\xF4\x90\x80\x80", 0},
      {"a lead byte no character has", "abc\xF5\x80\x80\x80", 3},
      {"a character cut at the end", "a\xE4\xB8", 1},
      {"a character cut by a letter", "\xE4" "a", 0},
  };
  for (const Case& c : cases) {
    // Write sizes of 1 and 2 split the bad bytes across calls, yet the offset still counts from
    // the start of all input.
    for (size_t writeSize : {size_t{1}, size_t{2}, SIZE_MAX}) {
      const Encoded encoded = Encode(c.utf8, ByteOrder::LittleEndian, writeSize);
      // Either Write or Close may report the failure.
      EXPECT_FALSE(encoded.written && encoded.closed) << c.what;
      ASSERT_TRUE(encoded.error) << c.what;
      EXPECT_EQ(encoded.error->kind, TextCodingError::Kind::NotUtf8);
      EXPECT_EQ(encoded.error->offset, c.offset) << c.what << ", write size " << writeSize;
    }
  }
}

// Every Read fails, and LastError gives 5.
class FailingInput : public InputFile {
 public:
  std::ptrdiff_t Read(char*, size_t) override { return -1; }
  SystemError LastError() const override { return 5; }
};

TEST(Utf16Text, ASourceReadErrorPassesThrough) {
  FailingInput source;
  Utf16DecodingInput input(source, ByteOrder::LittleEndian);
  char buffer[16];
  EXPECT_EQ(input.Read(buffer, sizeof buffer), -1);
  EXPECT_EQ(input.LastError(), 5);
  // A failure of the source is not a coding error: the source's code passes through LastError and
  // CodingError stays empty.
  EXPECT_FALSE(input.CodingError());
}

}  // namespace
}  // namespace quillet
