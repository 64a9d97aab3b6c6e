#include "simd/byte_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace quillet {
namespace {

struct CopyForm {
  const char* name;
  void (*copy)(char* to, const char* from, size_t size);
};
const CopyForm COPY_FORMS[] = {{"in steps", CopyForwardInSteps}, {"chosen", CopyForward}};

// Distinct bytes, so that a byte taken from the wrong place shows.
std::string Pattern(size_t size) {
  std::string text(size, '\0');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>(i * 7 + 1);
  return text;
}

// Every size of each step (bytes, 4, 8, 16, and a call past the inline
// limit) moved down by every distance from 0 to past a step, so that source
// and target overlap in every way a rewrite in place makes them.
TEST(CopyForward, MovesLikeMemmoveForEverySizeAndOverlap) {
  for (const CopyForm& form : COPY_FORMS) {
    for (size_t size = 0; size <= 300; ++size) {
      for (size_t distance = 0; distance <= 40; ++distance) {
        std::string moved = Pattern(size + distance + 32);
        std::string expected = moved;
        std::memmove(&expected[0], expected.data() + distance, size);
        form.copy(&moved[0], moved.data() + distance, size);
        ASSERT_EQ(moved, expected) << form.name << ": size " << size << ", moved down by "
                                   << distance;
      }
    }
  }
}

TEST(CopyForward, CopiesBetweenSeparateBuffersAndWritesNothingPastTheEnd) {
  for (const CopyForm& form : COPY_FORMS) {
    for (size_t size = 0; size <= 300; ++size) {
      const std::string from = Pattern(size);
      std::string to(size + 32, '#');
      form.copy(&to[0], from.data(), size);
      ASSERT_EQ(to.substr(0, size), from) << form.name << ": size " << size;
      ASSERT_EQ(to.substr(size), std::string(32, '#')) << form.name << ": size " << size;
    }
  }
}

}  // namespace
}  // namespace quillet
