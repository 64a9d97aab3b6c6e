/*
 * Tests AlignedBuffer, a byte block whose start lies on a PAGE_BYTES boundary, together with
 * RoundUpToPage. Sizes from one byte to a megabyte are allocated and filled. A zero size gives a
 * null pointer, and a move hands the block over, leaving the source null and zero-sized.
 */
#include "io/aligned_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace quillet {
namespace {

// Compares the address as an integer; a null pointer also passes, so callers check for null first.
bool OnPageBoundary(const char* data) {
  return reinterpret_cast<uintptr_t>(data) % PAGE_BYTES == 0;
}

TEST(AlignedBuffer, StartsOnAPageBoundaryWhateverItsSize) {
  // PAGE_BYTES + 1 makes the block run one byte into a second page.
  for (size_t size : {size_t{1}, size_t{100}, PAGE_BYTES + 1, size_t{1} << 20}) {
    SCOPED_TRACE(size);
    AlignedBuffer buffer(size);
    ASSERT_NE(buffer.data(), nullptr);
    EXPECT_TRUE(OnPageBoundary(buffer.data()));
    EXPECT_EQ(buffer.size(), size);
    std::memset(buffer.data(), 'x', size);  // every byte is ours (ASan checks)
  }
  EXPECT_EQ(AlignedBuffer(0).data(), nullptr);
}

TEST(AlignedBuffer, AMoveHandsOverTheBytesAndLeavesTheSourceEmpty) {
  AlignedBuffer first(PAGE_BYTES);
  first[0] = 'a';
  const char* const bytes = first.data();
  AlignedBuffer second(std::move(first));
  EXPECT_EQ(second.data(), bytes);
  EXPECT_EQ(second[0], 'a');
  EXPECT_EQ(first.data(), nullptr);
  EXPECT_EQ(first.size(), 0u);

  AlignedBuffer third(10);
  third = std::move(second);  // frees third's own block (ASan checks for a leak)
  EXPECT_EQ(third.data(), bytes);
  EXPECT_EQ(third.size(), PAGE_BYTES);
  EXPECT_EQ(second.data(), nullptr);
}

TEST(AlignedBuffer, RoundsSizesUpToWholePages) {
  // Zero stays zero, so an empty size asks for no page.
  EXPECT_EQ(RoundUpToPage(0), 0u);
  EXPECT_EQ(RoundUpToPage(1), PAGE_BYTES);
  EXPECT_EQ(RoundUpToPage(PAGE_BYTES), PAGE_BYTES);
  EXPECT_EQ(RoundUpToPage(PAGE_BYTES + 1), 2 * PAGE_BYTES);
}

}  // namespace
}  // namespace quillet
