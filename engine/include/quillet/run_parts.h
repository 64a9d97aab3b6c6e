// How a run may spread over the processor's cores.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillet {

// A large regular file is run in parts at once, one thread each, split at
// line ends. The output of every part but the first is held (in memory up to
// `heldBytes`, then in a scratch file up to `spilledBytes`, then its thread
// waits) until the parts before it are written, so the output, the counts and
// the outcome are those of one run over the whole file.
struct RunParts {
  static constexpr uint64_t DEFAULT_MIN_PART_BYTES = 32 * 1024 * 1024;
  static constexpr size_t DEFAULT_HELD_BYTES = 4 * 1024 * 1024;
  static constexpr uint64_t DEFAULT_SPILLED_BYTES = 256 * 1024 * 1024;
  unsigned threads = 1;                            // parts run at once, at most
  uint64_t minPartBytes = DEFAULT_MIN_PART_BYTES;  // no part is smaller
  size_t heldBytes = DEFAULT_HELD_BYTES;           // output the later parts hold in memory together,
  uint64_t spilledBytes = DEFAULT_SPILLED_BYTES;   // then in a scratch file, then it waits
};

}  // namespace quillet
