/*
 * Picks, once per process, the widest vector level that is both compiled in and supported by the
 * processor. The QUILLET_SIMD environment variable may lower it, and tests can list every level
 * that can run.
 */
#include "simd/simd_level.h"

#include <cstdlib>
#include <cstring>

#include "simd/simd_target.h"

namespace quillet {
namespace {

SimdLevel DetectSimdLevel() {
#ifdef QUILLET_AVX512
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt")) {
    return SimdLevel::Avx512;
  }
#endif
#ifdef QUILLET_AVX2
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return SimdLevel::Avx2;
#endif
#if defined(__SSE2__)
  return SimdLevel::Sse2;
#else
  return SimdLevel::Bytewise;
#endif
}

}  // namespace

SimdLevel NarrowedSimdLevel(SimdLevel widest, const char* wanted) {
  if (wanted == nullptr) return widest;
  const struct {
    const char* name;
    SimdLevel level;
  } narrower[] = {{"bytewise", SimdLevel::Bytewise}, {"sse2", SimdLevel::Sse2}, {"avx2", SimdLevel::Avx2}};
  for (const auto& entry : narrower) {
    // A name can only lower the level. With widest Sse2, "avx2" is ignored, and an unknown name
    // keeps widest too.
    if (entry.level < widest && std::strcmp(wanted, entry.name) == 0) return entry.level;
  }
  return widest;
}

SimdLevel ProcessorSimdLevel() {
  // The static is set on the first call, so changes to QUILLET_SIMD after that have no effect.
  static const SimdLevel level = NarrowedSimdLevel(DetectSimdLevel(), std::getenv("QUILLET_SIMD"));
  return level;
}

std::vector<SimdLevel> RunnableSimdLevels() {
  std::vector<SimdLevel> levels;
  for (SimdLevel level : {SimdLevel::Bytewise, SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Avx512}) {
    // This compares by the enum's order, so the levels come narrowest first, up to the chosen one.
    if (level <= ProcessorSimdLevel()) levels.push_back(level);
  }
  return levels;
}

const char* SimdLevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::Bytewise: return "bytewise";
    case SimdLevel::Sse2: return "SSE2";
    case SimdLevel::Avx2: return "AVX2";
    case SimdLevel::Avx512: return "AVX-512";
  }
  return "?";
}

}  // namespace quillet
