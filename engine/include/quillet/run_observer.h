// Hears a run's progress and may stop it.
#pragma once

#include <cstdint>

namespace quillet {

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Called once per block with the bytes of the source consumed so far and
  // its size (-1 when unknown, as for a pipe). Returning false cancels the
  // run before the next block.
  virtual bool OnProgress(uint64_t bytesDone, int64_t totalBytes) = 0;
};

}  // namespace quillet
