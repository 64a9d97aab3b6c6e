#include "quillet/run_core.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "run/line_loop.h"
#include "run/run_in_parts.h"
#include "run/watched_input.h"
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

// Splitting pays when the output is much smaller than the input, as a
// filtered run's is, or one that keeps a few bytes or characters of each
// line; otherwise every later part soon waits for the ones before it.
bool OutputIsMuchSmaller(const LineOptions& edits) {
  constexpr int64_t FEW_KEPT = 64;
  return edits.filter.on ||
         (edits.keep.on && int64_t{edits.keep.headCount} + edits.keep.tailCount <= FEW_KEPT);
}

}  // namespace

RunResult RunStreams(InputFile& input, OutputFile& output, const LineOptions& edits,
                     const CodePage& codePage, RunObserver* observer,
                     const LongLineSettings& longLines, const RunParts& parts) {
  // The front ends check the patterns before they open anything; a run
  // given one that does not compile stops before it writes a byte.
  if (FindPatternProblem(edits, codePage)) {
    RunResult refused;
    refused.outcome = RunOutcome::BadPattern;
    output.Close();
    return refused;
  }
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
      FileSystem& scratchFiles =
          longLines.scratchFiles != nullptr ? *longLines.scratchFiles : NativeFileSystem();
      return RunInParts(input, output, starts, observer, parts, scratchFiles, whole);
    }
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
  return whole(input, output, observer);
}

}  // namespace quillet
