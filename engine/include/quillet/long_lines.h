// How a run treats lines too long to hold in memory.
#pragma once

#include <cstddef>

#include "quillet/file_system.h"

namespace quillet {

// A line that holds no LF within `inMemoryBytes` is not gathered: its extent
// is found, and the filter and the edits read it again by position,
// `chunkBytes` at a time, from the source where it reads by position,
// otherwise from a scratch copy.
struct LongLineSettings {
  static constexpr size_t DEFAULT_IN_MEMORY_BYTES = 4 * 1024 * 1024;
  static constexpr size_t DEFAULT_CHUNK_BYTES = 1024 * 1024;
  size_t inMemoryBytes = DEFAULT_IN_MEMORY_BYTES;
  size_t chunkBytes = DEFAULT_CHUNK_BYTES;
  FileSystem* scratchFiles = nullptr;  // where scratch files are made; null: the system's
};

}  // namespace quillet
