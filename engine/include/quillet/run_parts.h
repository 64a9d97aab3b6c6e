// A run of a large regular file in parts at once, one thread each, split at
// line ends. Each part is run as a whole run is; the output of every part but
// the first is held (in memory up to a limit, then in a scratch file up to
// another, then its thread waits) until
// the parts before it are written, so the output, the counts and the outcome
// are those of one run over the whole file.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "quillet/file_system.h"
#include "quillet/run_observer.h"
#include "quillet/run_result.h"

namespace quillet {

// How a run may spread over the processor's cores.
struct RunParts {
  static constexpr uint64_t DEFAULT_MIN_PART_BYTES = 32 * 1024 * 1024;
  static constexpr size_t DEFAULT_HELD_BYTES = 4 * 1024 * 1024;
  static constexpr uint64_t DEFAULT_SPILLED_BYTES = 256 * 1024 * 1024;
  unsigned threads = 1;                            // parts run at once, at most
  uint64_t minPartBytes = DEFAULT_MIN_PART_BYTES;  // no part is smaller
  size_t heldBytes = DEFAULT_HELD_BYTES;           // output the later parts hold in memory together,
  uint64_t spilledBytes = DEFAULT_SPILLED_BYTES;   // then in a scratch file, then it waits
};

// Runs one input into one output, closing the output, as RunStreams does.
using WholeRun = std::function<RunResult(InputFile&, OutputFile&, RunObserver*)>;

// Where [0, size) of `input` is split into parts: the offset just after the
// first LF at or after each even share of it, in order, without repeats; empty
// when `input` cannot be read by position, is smaller than two parts, or a
// share has no LF in the bytes looked at (a line too long to split at).
std::vector<uint64_t> PartStarts(InputFile& input, const RunParts& parts);

// Runs `input` from each of `starts` (as PartStarts gives them) with `run`,
// the first part on this thread, and closes `output`. The later parts' scratch
// files come from `scratchFiles`.
RunResult RunInParts(InputFile& input, OutputFile& output, const std::vector<uint64_t>& starts,
                     RunObserver* observer, const RunParts& parts, FileSystem& scratchFiles,
                     const WholeRun& run);

}  // namespace quillet
