/*
 * Checks how the SIMD level is picked. A named request can only lower the processor's widest
 * level, never raise it. The list of runnable levels climbs strictly from Bytewise up to the
 * processor's own level.
 */
#include "simd/simd_level.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(SimdLevel, TheEnvironmentOnlyNarrowsTheLevel) {
  const struct {
    SimdLevel widest;
    const char* wanted;
    SimdLevel expected;
  } cases[] = {
      {SimdLevel::Avx512, nullptr, SimdLevel::Avx512},
      {SimdLevel::Avx512, "avx2", SimdLevel::Avx2},
      {SimdLevel::Avx512, "sse2", SimdLevel::Sse2},
      {SimdLevel::Avx2, "bytewise", SimdLevel::Bytewise},
      {SimdLevel::Sse2, "avx2", SimdLevel::Sse2},
      {SimdLevel::Avx2, "avx512", SimdLevel::Avx2},
      {SimdLevel::Avx2, "", SimdLevel::Avx2},
      {SimdLevel::Avx2, "fast", SimdLevel::Avx2},
  };
  // An unknown name such as "fast", or a level above the widest (avx512 asked of Avx2, avx2 asked
  // of Sse2), leaves the widest level as it is.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(SimdLevelName(c.widest)) + ", " + (c.wanted ? c.wanted : "(none)"));
    EXPECT_EQ(NarrowedSimdLevel(c.widest, c.wanted), c.expected);
  }
}

TEST(SimdLevel, EveryRunnableLevelUpToTheProcessorsIsOffered) {
  const std::vector<SimdLevel> levels = RunnableSimdLevels();
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front(), SimdLevel::Bytewise);
  EXPECT_EQ(levels.back(), ProcessorSimdLevel());
  // Strictly rising, so no level is offered twice and the order is from narrowest to widest.
  for (size_t k = 1; k < levels.size(); ++k) EXPECT_LT(levels[k - 1], levels[k]);
}

}  // namespace
}  // namespace quillet
