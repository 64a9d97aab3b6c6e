#include "byte_scan.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define QUILLET_SSE2 1
#endif

namespace quillet {
namespace {

inline unsigned CountTrailingZeros(uint64_t mask) {
  return static_cast<unsigned>(__builtin_ctzll(mask));
}

inline int CountBits(unsigned mask) { return __builtin_popcount(mask); }

// Bit k set when data[k] is LF, for the first `size` (at most 64) bytes.
uint64_t LineEndMask(const char* data, size_t size) {
#ifdef QUILLET_SSE2
  if (size == 64) {
    const __m128i lf = _mm_set1_epi8('\n');
    uint64_t mask = 0;
    for (int part = 0; part < 4; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * part));
      const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
      mask |= static_cast<uint64_t>(bits) << (16 * part);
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

}  // namespace

size_t LineEndCursor::Next() {
  while (mask_ == 0) {
    if (started_) {
      chunk_ += 64;
    } else {
      started_ = true;
    }
    if (chunk_ >= size_) {
      chunk_ = size_;
      return size_;
    }
    mask_ = LineEndMask(data_ + chunk_, std::min<size_t>(64, size_ - chunk_));
  }
  const size_t pos = chunk_ + CountTrailingZeros(mask_);
  mask_ &= mask_ - 1;
  return pos;
}

size_t CountLineEnds(const char* data, size_t size, int64_t& lineEnds) {
  int64_t count = 0;
  size_t i = 0;
  if (size > 0) {
    if (data[0] == '\n') {
      lineEnds = 0;
      return 0;
    }
    i = 1;
  }
#ifdef QUILLET_SSE2
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
    if (ends == 0) continue;
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i - 1));
    const unsigned crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(before, cr)));
    const unsigned bare = ends & ~crs;
    if (bare != 0) {
      const unsigned k = CountTrailingZeros(bare);
      lineEnds = count + CountBits(ends & ((1u << k) - 1));
      return i + k;
    }
    count += CountBits(ends);
  }
#endif
  for (; i < size; ++i) {
    if (data[i] != '\n') continue;
    if (data[i - 1] != '\r') {
      lineEnds = count;
      return i;
    }
    ++count;
  }
  lineEnds = count;
  return size;
}

WordScanner::WordScanner(std::vector<std::string> words) : words_(std::move(words)) {
  for (const std::string& word : words_) {
    longest_ = std::max(longest_, word.size());
    firstByte_[static_cast<unsigned char>(word[0])] = true;
  }
}

bool WordScanner::MatchesAt(const char* data, size_t size, size_t pos) const {
  for (const std::string& word : words_) {
    if (word.size() <= size - pos && std::memcmp(data + pos, word.data(), word.size()) == 0) {
      return true;
    }
  }
  return false;
}

size_t WordScanner::Find(const char* data, size_t size, size_t from) const {
  size_t i = from;
#ifdef QUILLET_SSE2
  // Compares the first and the last byte of every word at 16 positions at
  // once; only positions where both agree are compared in full.
  constexpr size_t MAX_SIMD_WORDS = 8;
  if (words_.size() <= MAX_SIMD_WORDS && size >= longest_ + 15) {
    __m128i firsts[MAX_SIMD_WORDS];
    __m128i lasts[MAX_SIMD_WORDS];
    size_t offsets[MAX_SIMD_WORDS];
    const size_t count = words_.size();
    for (size_t w = 0; w < count; ++w) {
      firsts[w] = _mm_set1_epi8(words_[w].front());
      lasts[w] = _mm_set1_epi8(words_[w].back());
      offsets[w] = words_[w].size() - 1;
    }
    const size_t lastStart = size - longest_ - 15;
    for (; i <= lastStart; i += 16) {
      unsigned mask = 0;
      for (size_t w = 0; w < count; ++w) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i tail =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + offsets[w]));
        mask |= static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(head, firsts[w]), _mm_cmpeq_epi8(tail, lasts[w]))));
      }
      while (mask != 0) {
        const size_t pos = i + CountTrailingZeros(mask);
        if (MatchesAt(data, size, pos)) return pos;
        mask &= mask - 1;
      }
    }
  }
#endif
  for (; i < size; ++i) {
    if (firstByte_[static_cast<unsigned char>(data[i])] && MatchesAt(data, size, i)) return i;
  }
  return size;
}

}  // namespace quillet
