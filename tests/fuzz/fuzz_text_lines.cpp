// Reads arbitrary bytes with tiny and odd read-ahead sizes and short reads, so
// CR LF pairs and 0x1A fall across block boundaries, and writes every line
// back. Input: block size, chunk pattern, writer buffer size, read-fault
// position, then the file's bytes.
//
// Properties: the lines written back are the data up to the first 0x1A with a
// CR put before each LF that has none; every line is non-empty and holds an LF
// only as its last byte; the block size never shows (a second reading in
// one whole-file block gives the same lines); a read fault after n bytes gives
// exactly the complete lines of those n bytes, then Failed().
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quillet/file_system.h"
#include "fuzz_files.h"
#include "fuzz_input.h"
#include "io/text_line_reader.h"
#include "io/text_line_writer.h"

namespace {

using quillet::fuzz::FuzzInput;
using quillet::fuzz::PatternedInputFile;
using quillet::fuzz::StringOutputFile;

// Larger than any input the fuzzer is given, so the second reading takes the
// whole file in one block.
constexpr size_t WHOLE_FILE_BLOCK_BYTES = 8192;

// The data up to the first 0x1A, with each LF that has no CR before it
// written as CR LF.
std::string ExpectedWrittenBack(const std::string& bytes) {
  const std::string data = bytes.substr(0, bytes.find('\x1A'));
  std::string out;
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r')) out += '\r';
    out += data[i];
  }
  return out;
}

struct Reading {
  std::vector<std::string> lines;
  bool failed = false;
};

Reading ReadAll(std::unique_ptr<quillet::InputFile> input, size_t blockBytes) {
  quillet::TextLineReader reader(std::move(input), blockBytes);
  Reading reading;
  std::string line;
  while (reader.ReadLine(line)) reading.lines.push_back(line);
  FUZZ_CHECK(!reader.ReadLine(line));  // stays at the end
  reading.failed = reader.Failed();
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t blockSelector = input.Byte();
  const size_t blockBytes = blockSelector < 0xC0 ? 1 + blockSelector % 13 : 1 + blockSelector * 7;
  const uint8_t chunkPattern = input.Byte();
  const size_t writerBytes = 2 + input.Byte() % 11;
  const uint8_t faultSelector = input.Byte();
  const std::string bytes = input.Rest();
  const bool faulty = faultSelector >= 0xC0;
  const size_t faultAt = faulty ? std::min<size_t>(bytes.size(), (faultSelector - 0xC0) * 3)
                                : SIZE_MAX;

  const Reading reading =
      ReadAll(std::make_unique<PatternedInputFile>(bytes, chunkPattern, faultAt), blockBytes);

  std::string written;
  {
    quillet::TextLineWriter writer(std::make_unique<StringOutputFile>(written), writerBytes);
    for (const std::string& line : reading.lines) {
      FUZZ_CHECK(!line.empty());
      const size_t lf = line.find('\n');
      FUZZ_CHECK(lf == std::string::npos || lf + 1 == line.size());
      FUZZ_CHECK(writer.Write(line));
    }
    FUZZ_CHECK(writer.Close());
  }

  const std::string seen = faulty ? bytes.substr(0, faultAt) : bytes;
  const bool endedByCtrlZ = seen.find('\x1A') != std::string::npos;
  if (faulty && !endedByCtrlZ) {
    // Only the lines completed before the fault are delivered.
    FUZZ_CHECK(reading.failed);
    const size_t lastLf = seen.rfind('\n');
    FUZZ_CHECK(written == ExpectedWrittenBack(seen.substr(0, lastLf == std::string::npos ? 0 : lastLf + 1)));
    return 0;
  }
  FUZZ_CHECK(!reading.failed);
  FUZZ_CHECK(written == ExpectedWrittenBack(bytes));

  const Reading wholeBlocks = ReadAll(std::make_unique<PatternedInputFile>(bytes, 0, SIZE_MAX),
                                      WHOLE_FILE_BLOCK_BYTES);
  FUZZ_CHECK(!wholeBlocks.failed);
  FUZZ_CHECK(wholeBlocks.lines == reading.lines);
  return 0;
}
