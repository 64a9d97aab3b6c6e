// Block scans for the run's fast paths: line ends and lead bytes over many
// lines at once, 16, 32 or 64 bytes per step where the processor allows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "quillet/code_page.h"
#include "simd/simd_level.h"

namespace quillet {

// The first `byte` of [data, data + size), 16 bytes per step where the
// processor has SSE2; null when there is none.
const char* FindByteBlocks(const char* data, size_t size, char byte);

// The first `byte` of [data, data + size), or null: memchr where the C library
// scans many bytes per step (glibc), FindByteBlocks elsewhere (the msvcrt.dll
// of the Windows build steps one byte at a time, at least under Wine).
inline const char* FindByte(const char* data, size_t size, char byte) {
#ifdef __GLIBC__
  return static_cast<const char*>(std::memchr(data, byte, size));
#else
  return FindByteBlocks(data, size, byte);
#endif
}

// Writes the positions of the LF bytes of [data, data + size) to
// `positions` from left to right and returns how many there are. `size` is
// at most LINE_END_CHUNK; `positions` has room for LINE_END_CHUNK + 8 (some
// positions past the count may be written).
constexpr size_t LINE_END_CHUNK = 2048;
size_t FindLineEnds(const char* data, size_t size, uint16_t* positions,
                    SimdLevel level = ProcessorSimdLevel());

// Walks the LF bytes of [data, data + size) from left to right. The LFs of
// a chunk of bytes are found at once, a vector per step, and listed, so
// that taking the next one is a load and no unforeseeable branch.
class LineEndCursor {
 public:
  LineEndCursor(const char* data, size_t size, SimdLevel level = ProcessorSimdLevel())
      : data_(data), size_(size), level_(level) {}

  // The position of the next LF, or size when there is none.
  size_t Next() {
    while (taken_ == count_) {
      if (chunkEnd_ >= size_) return size_;
      NextChunk();
    }
    return chunkStart_ + positions_[taken_++];
  }

 private:
  void NextChunk() {
    const size_t n = std::min(LINE_END_CHUNK, size_ - chunkEnd_);
    chunkStart_ = chunkEnd_;
    chunkEnd_ += n;
    count_ = FindLineEnds(data_ + chunkStart_, n, positions_, level_);
    taken_ = 0;
  }

  const char* data_;
  size_t size_;
  SimdLevel level_;
  size_t chunkStart_ = 0;
  size_t chunkEnd_ = 0;  // the end of the bytes whose LFs are listed
  size_t count_ = 0;     // the LFs listed
  size_t taken_ = 0;     // of which taken
  uint16_t positions_[LINE_END_CHUNK + 8];  // from chunkStart_
};

// The position of the last LF in [data, data + size), or size when none.
size_t LastLineEnd(const char* data, size_t size);

// Counts the LF bytes of [data, data + size) up to the first one that no CR
// stands before (the byte before `data` counts as no CR). Returns that LF's
// position, or size when every LF follows a CR.
size_t CountLineEnds(const char* data, size_t size, int64_t& lineEnds,
                     SimdLevel level = ProcessorSimdLevel());

// The LF bytes of [data, data + size), with or without a CR before them.
int64_t CountAllLineEnds(const char* data, size_t size, SimdLevel level = ProcessorSimdLevel());

// Counts the lead bytes of a code page that stand just before a position, 16
// at a time where the lead bytes are one range; what a run means for where
// characters start, the character rule says (text/character_rule.h).
class LeadRunCounter {
 public:
  explicit LeadRunCounter(const CodePage& codePage);

  // The length of the run of lead bytes that ends at data + end, going back
  // no further than data.
  size_t Before(const char* data, size_t end) const {
    if (end == 0 || !codePage_.IsLeadByte(static_cast<unsigned char>(data[end - 1]))) return 0;
    return RunBefore(data, end);
  }

 private:
  size_t RunBefore(const char* data, size_t end) const;

  CodePage codePage_;
  bool oneRange_ = false;  // the lead bytes are low_ to high_, nothing else
  unsigned char low_ = 0;
  unsigned char high_ = 0;
};

}  // namespace quillet
