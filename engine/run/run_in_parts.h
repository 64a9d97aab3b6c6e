// The run of a large regular file in parts at once (quillet/run_parts.h says
// what it promises).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "quillet/file_system.h"
#include "quillet/run_observer.h"
#include "quillet/run_parts.h"
#include "quillet/run_result.h"

namespace quillet {

// Runs one input into one output, closing the output, as RunStreams does.
using WholeRun = std::function<RunResult(InputFile&, OutputFile&, RunObserver*)>;

// Where [0, size) of `input` is split into parts: the offset just after the
// first line end at or after each even share of it, in order, without repeats;
// empty when `input` cannot be read by position, is smaller than two parts, or a
// share has no line end in the bytes looked at (a line too long to split at).
// `lineEnd` is the line end's bytes, found only at offsets that are a multiple of
// its length (UTF-16's LF unit, "\x0A\x00" or "\x00\x0A", at a unit's start).
std::vector<uint64_t> PartStarts(InputFile& input, const RunParts& parts,
                                 std::string_view lineEnd = "\n");

// Runs `input` from each of `starts` (as PartStarts gives them) with `run`,
// the first part on this thread, and closes `output`. The later parts' scratch
// files come from `scratchFiles`.
RunResult RunInParts(InputFile& input, OutputFile& output, const std::vector<uint64_t>& starts,
                     RunObserver* observer, const RunParts& parts, FileSystem& scratchFiles,
                     const WholeRun& run);

}  // namespace quillet
