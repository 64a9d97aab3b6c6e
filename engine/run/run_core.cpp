#include "quillet/run_core.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "quillet/line_trace.h"
#include "text/charset_converter.h"

#include "io/byte_order_mark.h"
#include "io/converting_output.h"
#include "io/utf16_text.h"
#include "run/line_loop.h"
#include "run/run_in_parts.h"
#include "run/watched_input.h"
#include "simd/byte_scan.h"
#include "io/text_line_reader.h"
#include "io/text_line_writer.h"
#include "quillet/pattern_check.h"

namespace quillet {
namespace {

// Everything the run held is gone by the time this is returned; the save was
// not completed.
RunResult OutOfMemory() {
  RunResult result;
  result.outcome = RunOutcome::OutOfMemory;
  return result;
}

RunResult RunWithinMemory(InputFile& input, OutputFile& output, const LineOptions& edits,
                          const CodePage& codePage, RunObserver* observer,
                          const LongLineSettings& longLines) {
  WatchedInput watched(input, observer);
  TextLineReader reader(watched, TextLineReader::DEFAULT_BLOCK_BYTES, longLines.inMemoryBytes);
  TextLineWriter writer(output);
  const LineLoopResult loop =
      RunLineLoop(reader, writer, edits, codePage, &watched, input.Size(), longLines);
  const bool saved = writer.Close();

  RunResult result;
  result.linesWritten = loop.linesWritten;
  result.bytesRead = reader.BytesRead();
  result.bytesWritten = writer.BytesWritten();
  // A regular file that ends before the size it had when the run began was
  // cut short while being read: what was read is not the whole source.
  const int64_t size = input.Size();
  const bool cutShort = size >= 0 && reader.ReachedEnd() && !reader.StoppedAtCtrlZ() &&
                        reader.BytesRead() < static_cast<uint64_t>(size);
  if (reader.StoppedAtCtrlZ()) {
    result.ctrlZOffset = static_cast<int64_t>(reader.CtrlZOffset());
    const uint64_t known = std::max<uint64_t>(reader.BytesRead(), size > 0 ? static_cast<uint64_t>(size) : 0);
    result.bytesAfterCtrlZ = known - reader.CtrlZOffset() - 1;
  }
  if (watched.cancelled()) {
    result.outcome = RunOutcome::Cancelled;
  } else if (loop.failure.tooLong) {
    result.outcome = RunOutcome::LineTooLong;
    result.longLineOffset = loop.longLineOffset;
    result.longLineBytes = loop.longLineBytes;
  } else if (loop.failure.failed()) {
    result.outcome = loop.failure.file == RunFile::Source ? RunOutcome::SourceReadError
                                                          : RunOutcome::SaveWriteError;
    result.failedFile = loop.failure.file;
    result.systemError = loop.failure.error;
  } else if (reader.Failed() || cutShort) {
    result.outcome = RunOutcome::SourceReadError;
    result.failedFile = RunFile::Source;
    result.systemError = reader.Error();
  } else if (!saved) {
    result.outcome = RunOutcome::SaveWriteError;
    result.failedFile = RunFile::Save;
    result.systemError = writer.Error();
  } else if (loop.cancelled) {
    result.outcome = RunOutcome::Cancelled;
  }
  return result;
}

// A run given a pattern that does not compile stops before it writes a byte (the front
// ends check the patterns before they open anything).
RunResult RefusedPattern(OutputFile& output) {
  RunResult refused;
  refused.outcome = RunOutcome::BadPattern;
  output.Close();
  return refused;
}

// Where the later parts of a run in parts keep what does not fit in memory.
FileSystem& ScratchFilesOf(const LongLineSettings& longLines) {
  return longLines.scratchFiles != nullptr ? *longLines.scratchFiles : NativeFileSystem();
}

// Splitting pays when the output is much smaller than the input, as a
// filtered run's is, or one that keeps a few bytes or characters of each
// line; otherwise every later part soon waits for the ones before it.
bool OutputIsMuchSmaller(const LineOptions& edits) {
  constexpr int64_t FEW_KEPT = 64;
  return edits.filter.on ||
         (edits.keep.on && int64_t{edits.keep.headCount} + edits.keep.tailCount <= FEW_KEPT);
}

// Counts the bytes read through it.
class CountingInput : public InputFile {
 public:
  explicit CountingInput(InputFile& source) : source_(source) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    const std::ptrdiff_t got = source_.Read(buffer, size);
    if (got > 0) bytes_ += static_cast<uint64_t>(got);
    return got;
  }
  int64_t Size() const override { return source_.Size(); }
  SystemError LastError() const override { return source_.LastError(); }
  uint64_t bytes() const { return bytes_; }

 private:
  InputFile& source_;
  uint64_t bytes_ = 0;
};

// Counts the bytes written through it, and the line ends among the bytes taken from
// the text before it, so that the line of a byte the next layer refuses can be told.
class CountingOutput : public OutputFile {
 public:
  explicit CountingOutput(OutputFile& target) : target_(target) {}
  bool Write(const char* data, size_t size) override {
    if (!target_.Write(data, size)) return false;
    bytes_ += size;
    return true;
  }
  bool Close() override { return target_.Close(); }
  SystemError LastError() const override { return target_.LastError(); }
  uint64_t bytes() const { return bytes_; }

 private:
  OutputFile& target_;
  uint64_t bytes_ = 0;
};

// Remembers the line ends of what passes, so that a byte refused further on (at an
// offset of the text written) can be given its line.
class LineCountingOutput : public OutputFile {
 public:
  explicit LineCountingOutput(OutputFile& target) : target_(target) {}
  bool Write(const char* data, size_t size) override {
    const bool written = target_.Write(data, size);
    if (!written) {
      pending_.assign(data, size);
      return false;
    }
    lineEnds_ += CountAllLineEnds(data, size);
    offset_ += size;
    return true;
  }
  bool Close() override { return target_.Close(); }
  SystemError LastError() const override { return target_.LastError(); }
  // The line (from 1) of the byte at `offset` of the text written.
  int64_t LineAt(uint64_t offset) const {
    int64_t line = lineEnds_ + 1;
    for (uint64_t k = offset_; k < offset && k - offset_ < pending_.size(); ++k) {
      line += pending_[static_cast<size_t>(k - offset_)] == '\n';
    }
    return line;
  }

 private:
  OutputFile& target_;
  int64_t lineEnds_ = 0;
  uint64_t offset_ = 0;
  std::string pending_;  // the write that failed
};

RunResult RunMarked(InputFile& input, OutputFile& output, const LineOptions& edits,
                    const CodePage& codePage, RunObserver* observer,
                    const LongLineSettings& longLines, const RunParts& parts);

// A run of decoded UTF-16 that stopped at a Ctrl-Z: where it is in the source, and the
// bytes after its two known to be there.
void PlaceCtrlZInSource(RunResult& result, const Utf16DecodingInput& decoded, const InputFile& source,
                        uint64_t sourceBytesRead) {
  if (result.ctrlZOffset < 0 || decoded.CtrlZOffset() < 0) return;
  const auto offset = static_cast<uint64_t>(decoded.CtrlZOffset());
  const int64_t size = source.Size();
  const uint64_t known = std::max<uint64_t>(sourceBytesRead, size > 0 ? static_cast<uint64_t>(size) : 0);
  result.ctrlZOffset = static_cast<int64_t>(offset);
  result.bytesAfterCtrlZ = known > offset + 2 ? known - offset - 2 : 0;
}

// Reads a positioned source from its first byte, whatever its own reads did.
class FromTheStart : public InputFile {
 public:
  explicit FromTheStart(InputFile& source) : source_(source) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    const std::ptrdiff_t got = source_.ReadAt(at_, buffer, size);
    if (got > 0) at_ += static_cast<uint64_t>(got);
    return got;
  }
  SystemError LastError() const override { return source_.LastError(); }

 private:
  InputFile& source_;
  uint64_t at_ = 0;
};

// The source line (from 1) whose saved text the converter cannot take, found by tracing
// the run again where the source can be read again; 0 when it cannot be told.
int64_t SourceLineNotConverted(InputFile& input, const LineOptions& edits, const CodePage& codePage,
                               const CodePage& target) {
  if (!input.CanReadAt()) return 0;
  FromTheStart again(input);
  const CodePage textPage = codePage.IsUtf16() ? CodePage::FromNumber(CodePage::UTF8) : codePage;
  const int targetText = target.IsUtf16() ? CodePage::UTF8 : target.number();
  std::unique_ptr<CharsetConverter> converter =
      targetText == textPage.number() ? nullptr : OpenCharsetConverter(textPage.number(), targetText);
  std::unique_ptr<CharsetConverter> toUtf16 =
      target.IsUtf16() ? OpenCharsetConverter(CodePage::UTF8, target.number()) : nullptr;
  int64_t line = 0;
  int64_t found = 0;
  std::string converted;
  std::string scratch;
  TraceSourceLines(again, edits, codePage, [&](const TracedLine& traced) {
    ++line;
    if (!traced.kept || traced.saved.empty()) return true;
    std::string_view saved = traced.saved;
    converted.clear();
    if (converter != nullptr) {
      if (!converter->Convert(saved, converted)) {
        found = line;
        return false;
      }
      saved = converted;
    }
    scratch.clear();
    if (toUtf16 != nullptr && !toUtf16->Convert(saved, scratch)) {
      found = line;
      return false;
    }
    return true;
  });
  return found;
}

// A stretch of a UTF-16 source (no mark before it) decoded to UTF-8, run, and the result
// encoded back. Offsets in its result are of the stretch's UTF-16 bytes.
RunResult RunUtf16Stretch(InputFile& input, OutputFile& output, const LineOptions& edits,
                          ByteOrder order, RunObserver* observer, const LongLineSettings& longLines) {
  CountingInput raw(input);
  Utf16DecodingInput decoded(raw, order);
  CountingOutput rawOut(output);
  Utf16EncodingOutput encoded(rawOut, order);
  LineCountingOutput lines(encoded);
  RunResult result = RunWithinMemory(decoded, lines, edits, CodePage::FromNumber(CodePage::UTF8),
                                     observer, longLines);
  result.bytesRead = raw.bytes();
  result.bytesWritten = rawOut.bytes();
  PlaceCtrlZInSource(result, decoded, input, raw.bytes());
  if (decoded.CodingError()) {
    result = RunResult{};
    result.outcome = RunOutcome::SourceNotDecodable;
    result.failedFile = RunFile::Source;
    result.undecodableOffset = decoded.CodingError()->offset;
    result.bytesRead = raw.bytes();
  } else if (encoded.CodingError()) {
    result = RunResult{};
    result.outcome = RunOutcome::SaveNotEncodable;
    result.failedFile = RunFile::Save;
    result.unencodableLine = lines.LineAt(encoded.CodingError()->offset);
    result.bytesRead = raw.bytes();
  }
  return result;
}

// A UTF-16 source is decoded to UTF-8 and the result encoded back; its mark stays first
// and out of the first line. Counts of delete and keep are characters: the UTF-8 bytes in
// between are no unit the file has. Decoding and encoding are much work for each byte, so
// a large file whose output is much smaller runs in parts split at LF units.
RunResult RunUtf16(InputFile& input, OutputFile& output, LineOptions edits,
                   const CodePage& codePage, RunObserver* observer,
                   const LongLineSettings& longLines, const RunParts& parts) {
  const ByteOrder order = ByteOrderOf(codePage);
  edits = Utf16LineOptions(edits);
  // Saved in the source's own form: the encoding layer writes it.
  edits.saveCodePage = 0;
  if (FindPatternProblem(edits, CodePage::FromNumber(CodePage::UTF8))) return RefusedPattern(output);
  const std::string_view mark = ByteOrderMarkOf(codePage);
  MarkSkippingInput source(input, mark);
  MarkFirstOutput save(output, &source, mark);
  const WholeRun stretch = [&](InputFile& in, OutputFile& out, RunObserver* stretchObserver) {
    try {
      return RunUtf16Stretch(in, out, edits, order, stretchObserver, longLines);
    } catch (const std::bad_alloc&) {
      return OutOfMemory();
    }
  };
  const std::string_view lineEnd = order == ByteOrder::LittleEndian ? std::string_view("\x0A\x00", 2)
                                                                    : std::string_view("\x00\x0A", 2);
  const std::vector<uint64_t> starts =
      OutputIsMuchSmaller(edits) ? PartStarts(source, parts, lineEnd) : std::vector<uint64_t>();
  RunResult result;
  if (starts.empty()) {
    result = stretch(source, save, observer);
  } else {
    result = RunInParts(source, save, starts, observer, parts, ScratchFilesOf(longLines), stretch);
    if (result.outcome == RunOutcome::SourceNotDecodable ||
        result.outcome == RunOutcome::SaveNotEncodable) {
      // Nothing is saved, as in a run whole; and a part counts its lines from its own start.
      result.linesWritten = 0;
      result.bytesWritten = 0;
      if (result.outcome == RunOutcome::SaveNotEncodable) {
        result.unencodableLine = SourceLineNotConverted(input, edits, codePage, codePage);
      }
    }
  }
  result.bytesRead += source.MarkLength();
  result.bytesWritten += save.MarkWritten();
  if (result.ctrlZOffset >= 0) result.ctrlZOffset += static_cast<int64_t>(source.MarkLength());
  if (result.outcome == RunOutcome::SourceNotDecodable) result.undecodableOffset += source.MarkLength();
  return result;
}

// The run with the save in another code page: the text as the source's run makes it,
// converted (in pieces that end at line ends) and, for UTF-16, encoded with its mark.
RunResult RunConverting(InputFile& input, OutputFile& output, const LineOptions& edits,
                        const CodePage& codePage, const CodePage& target, RunObserver* observer,
                        const LongLineSettings& longLines, const RunParts& parts) {
  LineOptions inner = edits;
  inner.saveCodePage = 0;
  const CodePage textPage = codePage.IsUtf16() ? CodePage::FromNumber(CodePage::UTF8) : codePage;
  const int targetText = target.IsUtf16() ? CodePage::UTF8 : target.number();
  std::unique_ptr<CharsetConverter> converter;
  if (targetText != textPage.number()) {
    converter = OpenCharsetConverter(textPage.number(), targetText);
    if (converter == nullptr) {
      RunResult refused;
      refused.outcome = RunOutcome::SaveWriteError;
      refused.failedFile = RunFile::Save;
      return refused;
    }
  }
  if (codePage.IsUtf16()) inner = Utf16LineOptions(inner);
  CountingInput raw(input);
  std::optional<Utf16DecodingInput> decoded;
  InputFile* text = &raw;
  if (codePage.IsUtf16()) {
    decoded.emplace(raw, ByteOrderOf(codePage));
    text = &*decoded;
  }
  const std::string_view sourceMark = ByteOrderMarkOf(textPage);
  MarkSkippingInput source(*text, sourceMark);
  CountingOutput rawOut(output);
  // A UTF-16 save always gets its mark; a UTF-8 one the mark the source had.
  const std::string_view saveMark = target.IsUtf16() || target.IsUtf8() ? ByteOrderMarkOf(target) : "";
  MarkFirstOutput marked(rawOut, target.IsUtf16() ? nullptr : &source, saveMark);
  std::optional<Utf16EncodingOutput> encoded;
  OutputFile* toTarget = &marked;
  if (target.IsUtf16()) {
    encoded.emplace(marked, ByteOrderOf(target));
    toTarget = &*encoded;
  }
  std::optional<ConvertingOutput> converting;
  if (converter != nullptr) {
    converting.emplace(*toTarget, std::move(converter), textPage);
    toTarget = &*converting;
  }
  LineCountingOutput lines(*toTarget);
  RunResult result = RunMarked(source, lines, inner, textPage, observer, longLines,
                               codePage.IsUtf16() ? RunParts{} : parts);
  result.bytesRead = raw.bytes();
  result.bytesWritten = rawOut.bytes();
  if (decoded) {
    PlaceCtrlZInSource(result, *decoded, input, raw.bytes());
  } else if (result.ctrlZOffset >= 0) {
    result.ctrlZOffset += static_cast<int64_t>(source.MarkLength());
  }
  const auto fail = [&](RunOutcome outcome, RunFile file) {
    const uint64_t read = result.bytesRead;
    result = RunResult{};
    result.outcome = outcome;
    result.failedFile = file;
    result.bytesRead = read;
  };
  if (decoded && decoded->CodingError()) {
    const uint64_t offset = decoded->CodingError()->offset;
    fail(RunOutcome::SourceNotDecodable, RunFile::Source);
    result.undecodableOffset = offset;
  } else if ((converting && converting->FailedLine() != 0) || (encoded && encoded->CodingError())) {
    const int64_t savedLine = converting && converting->FailedLine() != 0
                                  ? converting->FailedLine()
                                  : lines.LineAt(encoded->CodingError()->offset);
    fail(RunOutcome::SaveNotEncodable, RunFile::Save);
    const int64_t sourceLine = SourceLineNotConverted(input, inner, codePage, target);
    result.unencodableLine = sourceLine != 0 ? sourceLine : savedLine;
  }
  return result;
}

}  // namespace

RunResult RunStreams(InputFile& input, OutputFile& output, const LineOptions& edits,
                     const CodePage& codePage, RunObserver* observer,
                     const LongLineSettings& longLines, const RunParts& parts) {
  try {
    if (edits.saveCodePage != 0 && edits.saveCodePage != codePage.number()) {
      return RunConverting(input, output, edits, codePage, CodePage::FromNumber(edits.saveCodePage),
                           observer, longLines, parts);
    }
    if (codePage.IsUtf16()) return RunUtf16(input, output, edits, codePage, observer, longLines, parts);
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
  const std::string_view mark = ByteOrderMarkOf(codePage);
  MarkSkippingInput source(input, mark);
  MarkFirstOutput save(output, &source, mark);
  RunResult result = RunMarked(source, save, edits, codePage, observer, longLines, parts);
  result.bytesRead += source.MarkLength();
  result.bytesWritten += save.MarkWritten();
  if (result.ctrlZOffset >= 0) result.ctrlZOffset += static_cast<int64_t>(source.MarkLength());
  return result;
}

namespace {

RunResult RunMarked(InputFile& input, OutputFile& output, const LineOptions& edits,
                    const CodePage& codePage, RunObserver* observer,
                    const LongLineSettings& longLines, const RunParts& parts) {
  // The texts are in the code page the lines are edited in, so the check comes after any
  // decoding.
  if (FindPatternProblem(edits, codePage)) return RefusedPattern(output);
  const WholeRun whole = [&](InputFile& in, OutputFile& out, RunObserver* partObserver) {
    try {
      return RunWithinMemory(in, out, edits, codePage, partObserver, longLines);
    } catch (const std::bad_alloc&) {
      return OutOfMemory();
    }
  };
  try {
    const std::vector<uint64_t> starts =
        OutputIsMuchSmaller(edits) ? PartStarts(input, parts) : std::vector<uint64_t>();
    if (!starts.empty()) {
      return RunInParts(input, output, starts, observer, parts, ScratchFilesOf(longLines), whole);
    }
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
  return whole(input, output, observer);
}

}  // namespace

}  // namespace quillet
