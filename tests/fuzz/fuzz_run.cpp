// The whole line loop of a run (reader, filter, edits, writer, count) on
// arbitrary settings and source bytes, with tiny read-ahead blocks, small
// writer buffers, read and write faults, and (when asked) a tiny long-line
// limit and chunk, so that lines are streamed by position or from scratch
// copies. Input: code page, the switches (ignore case, count characters),
// block size, chunk pattern, writer buffer size, read-fault and write-fault
// positions, long-line limit and chunk, the options (ReadOptions: the option
// table's fields, the filter's words a list), then the source.
//
// Properties: the save bytes and the count equal those of a reference run
// that cuts the data into lines by the text-mode rules and passes each line
// through the reference filter and edits, written with each LF as CR LF; a
// read fault gives exactly the complete lines before it and is reported; a
// write fault leaves exactly the first bytes that fitted, is reported, and
// ends the run there.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "fuzz_input.h"
#include "run/line_loop.h"
#include "reference_edit.h"
#include "reference_filter.h"
#include "io/text_line_reader.h"
#include "io/text_line_writer.h"

namespace {

using quillet::CodePage;
using namespace quillet::fuzz;

// The line texts of `data`: CR LF becomes LF, a line ends after each LF; the
// rest after the last LF is a line too unless the reading failed.
std::vector<std::string> ReferenceLines(const std::string& data, bool failed) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : data) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (!line.empty() && line.back() == '\r') {
      line.back() = '\n';
    } else {
      line += '\n';
    }
    lines.push_back(std::move(line));
    line.clear();
  }
  if (!line.empty() && !failed) lines.push_back(line);
  return lines;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const CodePage codePage = input.PickCodePage();
  const quillet::MatchRules rules = input.Rules();
  const uint8_t blockSelector = input.Byte();
  const size_t blockBytes = blockSelector < 0xC0 ? 1 + blockSelector % 13 : 1 + blockSelector * 7;
  const uint8_t chunkPattern = input.Byte();
  const uint8_t writerSelector = input.Byte();
  const size_t writerBytes = writerSelector < 0xC0 ? 2 + writerSelector % 29 : 4096;
  const uint8_t readFault = input.Byte();
  const uint8_t writeFault = input.Byte();
  const uint8_t longLineSelector = input.Byte();
  quillet::LongLineSettings longLines;
  if (longLineSelector >= 0x40) {
    longLines.inMemoryBytes = 1 + longLineSelector % 11;
    longLines.chunkBytes = 1 + (longLineSelector >> 4) % 7;
  }
  const bool positioned = (longLineSelector & 0x80) != 0;
  const quillet::LineOptions s = ReadOptions(input, WithFilterWords::Yes);
  const std::string source = input.Rest();
  if (s.keep.on && !KeepSumInRange(s)) return 0;

  const size_t readFaultAt = readFault >= 0xC0 ? std::min<size_t>(source.size(), (readFault - 0xC0) * 5)
                                               : SIZE_MAX;
  const size_t writeRoom = writeFault >= 0xC0 ? (writeFault - 0xC0) * 7 : SIZE_MAX;

  std::string saved;
  quillet::TextLineReader reader(
      std::make_unique<PatternedInputFile>(source, chunkPattern, readFaultAt, positioned),
      blockBytes, longLines.inMemoryBytes);
  quillet::TextLineWriter writer(std::make_unique<StringOutputFile>(saved, writeRoom), writerBytes);
  const quillet::LineLoopResult loop = quillet::RunLineLoop(
      reader, writer, quillet::WithMatchRules(s, rules), codePage, nullptr,
      -1, longLines);
  FUZZ_CHECK(!loop.failure.failed());  // in memory, nothing but the faults above can fail
  const int64_t count = loop.linesWritten;
  const bool savedAll = writer.Close();

  const std::string seen = source.substr(0, readFaultAt);
  const bool readFailed = readFaultAt != SIZE_MAX && seen.find('\x1A') == std::string::npos;

  std::string expected;
  int64_t expectedCount = 0;
  for (const std::string& line : ReferenceLines(seen.substr(0, seen.find('\x1A')), readFailed)) {
    if (s.filter.on && !ReferenceMatches(line, s.filter.words, codePage, rules.ignoreCase)) {
      continue;
    }
    expected += WithCrLf(ReferenceEditLine(s, rules, codePage, line));
    ++expectedCount;
  }

  if (expected.size() <= writeRoom) {
    FUZZ_CHECK(reader.Failed() == readFailed);
    FUZZ_CHECK(savedAll);
    FUZZ_CHECK(saved == expected);
    FUZZ_CHECK(count == expectedCount);
  } else {
    // The loop stops at the failed write, possibly before it reaches a read fault.
    FUZZ_CHECK(!savedAll);
    FUZZ_CHECK(saved == expected.substr(0, writeRoom));
    FUZZ_CHECK(count <= expectedCount);
  }
  return 0;
}
