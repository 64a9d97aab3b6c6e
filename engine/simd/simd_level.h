// How wide the block scans step: the widest vector instructions that both
// this build and the processor it runs on have, chosen when the program runs.
#pragma once

#include <vector>

namespace quillet {

enum class SimdLevel {
  Bytewise,  // one byte at a time
  Sse2,      // 16 bytes a step
  Avx2,      // 32 bytes a step
  Avx512,    // 64 bytes a step, compares giving bit masks (AVX-512 BW)
};

// The widest level this processor and build can run, narrowed by the
// environment variable QUILLET_SIMD (see NarrowedSimdLevel).
SimdLevel ProcessorSimdLevel();

// `widest`, or the narrower level that `wanted` names ("bytewise", "sse2",
// "avx2"): for measuring and testing the narrower forms on a wider
// processor. A wider or unknown name, or none, leaves `widest`.
SimdLevel NarrowedSimdLevel(SimdLevel widest, const char* wanted);

// Every level this processor and build can run, narrowest first, so that the
// narrower forms can be checked on a machine that would never choose them.
std::vector<SimdLevel> RunnableSimdLevels();

const char* SimdLevelName(SimdLevel level);

}  // namespace quillet
