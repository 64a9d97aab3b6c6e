// Block scans for the run's fast paths: line ends and filter-word candidates
// over many lines at once, 16 or 32 bytes per step where the processor allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "code_page.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet {

// Walks the LF bytes of [data, data + size) from left to right.
class LineEndCursor {
 public:
  LineEndCursor(const char* data, size_t size) : data_(data), size_(size) {}

  // The position of the next LF, or size when there is none.
  size_t Next() {
    while (mask_ == 0) {
      if (chunk_ >= size_) return size_;
      mask_ = Mask(data_ + chunk_, size_ - chunk_ < 64 ? size_ - chunk_ : 64);
      chunk_ += 64;
    }
    const size_t pos = chunk_ - 64 + static_cast<size_t>(__builtin_ctzll(mask_));
    mask_ &= mask_ - 1;
    return pos;
  }

 private:
  // Bit k set when data[k] is LF, for the first `size` (at most 64) bytes.
  static uint64_t Mask(const char* data, size_t size) {
#if defined(__SSE2__)
    if (size == 64) {
      const __m128i lf = _mm_set1_epi8('\n');
      uint64_t mask = 0;
      for (int part = 0; part < 4; ++part) {
        const __m128i bytes =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * part));
        mask |= static_cast<uint64_t>(static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf))))
                << (16 * part);
      }
      return mask;
    }
#endif
    uint64_t mask = 0;
    for (size_t k = 0; k < size; ++k) {
      if (data[k] == '\n') mask |= uint64_t{1} << k;
    }
    return mask;
  }

  const char* data_;
  size_t size_;
  size_t chunk_ = 0;  // end of the 64 bytes `mask_` describes
  uint64_t mask_ = 0;
};

// Counts the LF bytes of [data, data + size) up to the first one that no CR
// stands before (the byte before `data` counts as no CR). Returns that LF's
// position, or size when every LF follows a CR.
size_t CountLineEnds(const char* data, size_t size, int64_t& lineEnds);

// Counts the lead bytes of a code page that stand just before a position.
class LeadRunCounter {
 public:
  explicit LeadRunCounter(const CodePage& codePage);

  // The length of the run of lead bytes that ends at data + end, going back
  // no further than data.
  size_t Before(const char* data, size_t end) const {
    if (end == 0 || !codePage_.IsLeadByte(static_cast<unsigned char>(data[end - 1]))) return 0;
    return RunBefore(data, end);
  }

  // Whether data + end starts a character, given that data does: the run of
  // lead bytes before it has even length.
  bool IsCharacterStart(const char* data, size_t end) const { return Before(data, end) % 2 == 0; }

 private:
  size_t RunBefore(const char* data, size_t end) const;

  CodePage codePage_;
  bool oneRange_ = false;  // the lead bytes are low_ to high_, nothing else
  unsigned char low_ = 0;
  unsigned char high_ = 0;
};

// Finds, from `from` on, the first position of [data, data + size) at which one
// of `words` (each non-empty) starts; size when none. A match must end
// within size.
class WordScanner {
 public:
  explicit WordScanner(std::vector<std::string> words);
  size_t Find(const char* data, size_t size, size_t from) const;

 private:
  bool MatchesAt(const char* data, size_t size, size_t pos) const;
  size_t FindSse2(const char* data, size_t size, size_t from) const;
  size_t FindAvx2(const char* data, size_t size, size_t from) const;
  size_t FindOneAvx2(const char* data, size_t size, size_t from) const;
  size_t FindBytewise(const char* data, size_t size, size_t from) const;

  std::vector<std::string> words_;
  size_t longest_ = 0;
  bool firstByte_[256] = {};
  bool avx2_ = false;
};

}  // namespace quillet
