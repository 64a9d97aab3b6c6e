// Copies of the pieces of lines that the block forms move, mostly a few dozen
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quillet {

// The first and the last sizeof(Word) bytes of `size` (from sizeof(Word) to
// twice that), both read before either is written.
template <typename Word>
inline void CopyFirstAndLast(char* to, const char* from, size_t size) {
  Word first;
  Word last;
  std::memcpy(&first, from, sizeof(Word));
  std::memcpy(&last, from + size - sizeof(Word), sizeof(Word));
  std::memcpy(to, &first, sizeof(Word));
  std::memcpy(to + size - sizeof(Word), &last, sizeof(Word));
}

// Copies `size` bytes from `from` to `to`: as memmove when `to` is at or
// before `from`, as memcpy when the two do not overlap. Inline, 16 bytes per
// step up to a few hundred bytes: every step reads its bytes before it
// writes, and writes no further than it has read.
inline void CopyForwardInSteps(char* to, const char* from, size_t size) {
  constexpr size_t INLINE_LIMIT = 256;
  if (size > INLINE_LIMIT) {
    std::memmove(to, from, size);
  } else if (size >= 16) {
    char last[16];
    std::memcpy(last, from + size - 16, 16);
    for (size_t done = 0; done + 16 < size; done += 16) {
      char chunk[16];
      std::memcpy(chunk, from + done, 16);
      std::memcpy(to + done, chunk, 16);
    }
    std::memcpy(to + size - 16, last, 16);
  } else if (size >= 8) {
    CopyFirstAndLast<uint64_t>(to, from, size);
  } else if (size >= 4) {
    CopyFirstAndLast<uint32_t>(to, from, size);
  } else if (size > 0) {
    const char first = from[0];
    const char middle = from[size / 2];
    const char last = from[size - 1];
    to[0] = first;
    to[size / 2] = middle;
    to[size - 1] = last;
  }
}

// As CopyForwardInSteps. glibc's memmove is faster from 16 bytes on (measured
// on the replace job); msvcrt.dll's takes its slowest paths for such sizes,
// at least under Wine, so the Windows build copies in steps of its own.
inline void CopyForward(char* to, const char* from, size_t size) {
#ifdef __GLIBC__
  if (size >= 16) {
    std::memmove(to, from, size);
    return;
  }
#endif
  CopyForwardInSteps(to, from, size);
}

}  // namespace quillet
