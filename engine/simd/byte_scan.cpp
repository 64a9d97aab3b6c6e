#include "simd/byte_scan.h"

#include <algorithm>
#include <cstring>

#include "simd/simd_target.h"

namespace quillet {

// The position of the last LF in [data, data + size), or size when none.
size_t LastLineEnd(const char* data, size_t size) {
  if (size == 0) return size;  // data may be null before the first read
#ifdef __GLIBC__
  const void* found = memrchr(data, '\n', size);
  return found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
#else
  for (size_t k = size; k > 0; --k) {
    if (data[k - 1] == '\n') return k - 1;
  }
  return size;
#endif
}

const char* FindByteBlocks(const char* data, size_t size, char byte) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(byte);
  for (; i + 16 <= size; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted));
    if (hits != 0) return data + i + __builtin_ctz(static_cast<unsigned>(hits));
  }
#endif
  for (; i < size; ++i) {
    if (data[i] == byte) return data + i;
  }
  return nullptr;
}

namespace {

// From `i` (at least 1) on; see CountLineEnds.
size_t CountLineEndsBytewise(const char* data, size_t size, size_t i, int64_t count,
                             int64_t& lineEnds) {
  for (; i < size; ++i) {
    if (data[i] != '\n') continue;
    if (data[i - 1] != '\r') break;
    ++count;
  }
  lineEnds = count;
  return i;
}

// Exact, 64 bytes a step from `i` (at least 1) on, adding to `count`; see
// CountLineEnds. `endsAt(at)` gives the LFs of [at, at + 64) as bits, and
// `crsBefore(at)` the CRs of [at - 1, at + 63); both are taken at every step,
// as a branch on whether a step has an LF is mispredicted on short lines.
template <typename EndsAt, typename CrsBefore>
QUILLET_ALWAYS_INLINE size_t CountLineEndsBy64(const char* data, size_t end, size_t i,
                                               int64_t count, int64_t& lineEnds, EndsAt endsAt,
                                               CrsBefore crsBefore) {
  for (; i + 64 <= end; i += 64) {
    const uint64_t ends = endsAt(i);
    const uint64_t bare = ends & ~crsBefore(i);
    if (bare != 0) {
      const unsigned k = static_cast<unsigned>(__builtin_ctzll(bare));
      lineEnds = count + __builtin_popcountll(ends & ((uint64_t{1} << k) - 1));
      return i + k;
    }
    count += __builtin_popcountll(ends);
  }
  return CountLineEndsBytewise(data, end, i, count, lineEnds);
}

#ifdef QUILLET_AVX2
QUILLET_AVX2_TARGET inline uint64_t ByteMaskAvx2(const char* at, char byte) {
  const __m256i wanted = _mm256_set1_epi8(byte);
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted))) |
         uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)))}
             << 32;
}

QUILLET_AVX2_TARGET size_t CountLineEndsExactAvx2(const char* data, size_t end, size_t i,
                                                  int64_t count, int64_t& lineEnds) {
  return CountLineEndsBy64(
      data, end, i, count, lineEnds,
      [data](size_t at) QUILLET_AVX2_TARGET { return ByteMaskAvx2(data + at, '\n'); },
      [data](size_t at) QUILLET_AVX2_TARGET { return ByteMaskAvx2(data + at - 1, '\r'); });
}

// Counts the LFs of windows of up to 255 steps of 32 bytes without a branch
// per step: each byte lane adds up its LFs, and the LFs without a CR are only
// noted; a window that has one is scanned again exactly.
QUILLET_AVX2_TARGET size_t CountLineEndsAvx2(const char* data, size_t size, int64_t& lineEnds) {
  constexpr size_t WINDOW_BYTES = 255 * 32;
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  int64_t count = 0;
  size_t i = 1;
  while (i + 32 <= size) {
    const size_t windowStart = i;
    const size_t windowEnd = i + std::min(WINDOW_BYTES, (size - i) / 32 * 32);
    __m256i lanes = _mm256_setzero_si256();
    __m256i bare = _mm256_setzero_si256();
    for (; i < windowEnd; i += 32) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
      const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i - 1));
      const __m256i ends = _mm256_cmpeq_epi8(bytes, lf);
      bare = _mm256_or_si256(bare, _mm256_andnot_si256(_mm256_cmpeq_epi8(before, cr), ends));
      lanes = _mm256_sub_epi8(lanes, ends);
    }
    if (!_mm256_testz_si256(bare, bare)) {
      return CountLineEndsExactAvx2(data, windowEnd, windowStart, count, lineEnds);
    }
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    // Each 64-bit lane's sum is below 2^16: its low half holds it.
    count += _mm256_extract_epi32(sums, 0) + _mm256_extract_epi32(sums, 2) +
             _mm256_extract_epi32(sums, 4) + _mm256_extract_epi32(sums, 6);
  }
  return CountLineEndsBytewise(data, size, i, count, lineEnds);
}
#endif

#ifdef QUILLET_AVX512
// The compares give bit masks, so 64 bytes take no branch but the rare one
// for an LF without a CR.
QUILLET_AVX512_TARGET size_t CountLineEndsAvx512(const char* data, size_t size, int64_t& lineEnds) {
  return CountLineEndsBy64(
      data, size, 1, 0, lineEnds,
      [data](size_t at) QUILLET_AVX512_TARGET {
        return uint64_t{_mm512_cmpeq_epi8_mask(_mm512_loadu_si512(data + at), _mm512_set1_epi8('\n'))};
      },
      [data](size_t at) QUILLET_AVX512_TARGET {
        return uint64_t{
            _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(data + at - 1), _mm512_set1_epi8('\r'))};
      });
}
#endif

// The positions of the set bits of `bits` (bit 0 for `base`) go to
// `positions` from `count` on; returns the new count. Eight are written
// whatever the number, so that a word with few LFs takes no branch per LF.
template <typename Ones>
inline size_t ListBits(uint64_t bits, uint16_t base, uint16_t* positions, size_t count, Ones ones) {
  const size_t n = ones(bits);
  uint16_t* out = positions + count;
  for (int j = 0; j < 4; ++j) {
    out[j] = static_cast<uint16_t>(base + __builtin_ctzll(bits | (uint64_t{1} << 63)));
    bits &= bits - 1;
  }
  for (size_t j = 4; j < n; ++j) {
    out[j] = static_cast<uint16_t>(base + __builtin_ctzll(bits));
    bits &= bits - 1;
  }
  return count + n;
}

#ifdef QUILLET_AVX2
QUILLET_AVX2_TARGET size_t FindLineEndsAvx2(const char* data, size_t size, uint16_t* positions,
                                            size_t& count) {
  const auto ones = [](uint64_t bits) QUILLET_AVX2_TARGET {
    return static_cast<size_t>(__builtin_popcountll(bits));
  };
  size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    count = ListBits(ByteMaskAvx2(data + i, '\n'), static_cast<uint16_t>(i), positions, count, ones);
  }
  return i;
}
#endif

#ifdef QUILLET_AVX512
QUILLET_AVX512_TARGET size_t FindLineEndsAvx512(const char* data, size_t size,
                                                uint16_t* positions, size_t& count) {
  const __m512i lf = _mm512_set1_epi8('\n');
  const auto ones = [](uint64_t bits) QUILLET_AVX512_TARGET {
    return static_cast<size_t>(__builtin_popcountll(bits));
  };
  size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    const uint64_t bits = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(data + i), lf);
    count = ListBits(bits, static_cast<uint16_t>(i), positions, count, ones);
  }
  return i;
}
#endif

size_t FindLineEndsSse2(const char* data, size_t size, uint16_t* positions, size_t& count) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const auto ends16 = [&](size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    return uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))};
  };
  const auto ones = [](uint64_t bits) { return static_cast<size_t>(__builtin_popcountll(bits)); };
  for (; i + 64 <= size; i += 64) {
    const uint64_t bits = ends16(i) | ends16(i + 16) << 16 | ends16(i + 32) << 32 | ends16(i + 48) << 48;
    count = ListBits(bits, static_cast<uint16_t>(i), positions, count, ones);
  }
#else
  (void)data, (void)size, (void)positions, (void)count;
#endif
  return i;
}

}  // namespace

size_t FindLineEnds(const char* data, size_t size, uint16_t* positions, SimdLevel level) {
  size_t count = 0;
  size_t i = 0;
  switch (level) {
#ifdef QUILLET_AVX512
    case SimdLevel::Avx512: i = FindLineEndsAvx512(data, size, positions, count); break;
#endif
#ifdef QUILLET_AVX2
    case SimdLevel::Avx2: i = FindLineEndsAvx2(data, size, positions, count); break;
#endif
    case SimdLevel::Bytewise: break;
    default: i = FindLineEndsSse2(data, size, positions, count); break;
  }
  for (; i < size; ++i) {
    if (data[i] == '\n') positions[count++] = static_cast<uint16_t>(i);
  }
  return count;
}

int64_t CountAllLineEnds(const char* data, size_t size, SimdLevel level) {
  int64_t lines = 0;
  uint16_t positions[LINE_END_CHUNK + 8];
  for (size_t pos = 0; pos < size; pos += LINE_END_CHUNK) {
    lines += static_cast<int64_t>(
        FindLineEnds(data + pos, std::min(LINE_END_CHUNK, size - pos), positions, level));
  }
  return lines;
}

size_t CountLineEnds(const char* data, size_t size, int64_t& lineEnds, SimdLevel level) {
  if (size == 0) {
    lineEnds = 0;
    return 0;
  }
  if (data[0] == '\n') {
    lineEnds = 0;
    return 0;
  }
#ifdef QUILLET_AVX512
  if (level == SimdLevel::Avx512) return CountLineEndsAvx512(data, size, lineEnds);
#endif
#ifdef QUILLET_AVX2
  if (level == SimdLevel::Avx2) return CountLineEndsAvx2(data, size, lineEnds);
#endif
  int64_t count = 0;
  size_t i = 1;
#if defined(__SSE2__)
  if (level == SimdLevel::Bytewise) return CountLineEndsBytewise(data, size, i, count, lineEnds);
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
    if (ends == 0) continue;
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i - 1));
    const unsigned crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(before, cr)));
    const unsigned bare = ends & ~crs;
    int64_t before_bare = 0;
    for (unsigned e = bare != 0 ? ends & ((1u << __builtin_ctz(bare)) - 1) : ends; e != 0;
         e &= e - 1) {
      ++before_bare;
    }
    if (bare != 0) {
      lineEnds = count + before_bare;
      return i + static_cast<size_t>(__builtin_ctz(bare));
    }
    count += before_bare;
  }
#else
  (void)level;
#endif
  return CountLineEndsBytewise(data, size, i, count, lineEnds);
}

LeadRunCounter::LeadRunCounter(const CodePage& codePage) : codePage_(codePage) {
  int low = 256;
  int high = -1;
  for (int b = 0; b < 256; ++b) {
    if (!codePage.IsLeadByte(static_cast<unsigned char>(b))) continue;
    low = std::min(low, b);
    high = b;
  }
  if (high < 0) return;
  oneRange_ = true;
  for (int b = low; b <= high; ++b) {
    if (!codePage.IsLeadByte(static_cast<unsigned char>(b))) oneRange_ = false;
  }
  low_ = static_cast<unsigned char>(low);
  high_ = static_cast<unsigned char>(high);
}

size_t LeadRunCounter::RunBefore(const char* data, size_t end) const {
  size_t pos = end;
#if defined(__SSE2__)
  if (oneRange_) {
    // A byte is a lead byte when byte - low_, as an unsigned byte, is at most
    // high_ - low_. Bit 15 of the mask stands for the byte just before pos.
    const __m128i low = _mm_set1_epi8(static_cast<char>(low_));
    const __m128i span = _mm_set1_epi8(static_cast<char>(high_ - low_));
    for (; pos >= 16; pos -= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos - 16));
      const __m128i offset = _mm_sub_epi8(bytes, low);
      const unsigned lead = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset)));
      const unsigned other = ~lead & 0xFFFFu;
      if (other != 0) {
        const unsigned highestOther = 31u - static_cast<unsigned>(__builtin_clz(other));
        return end - pos + (15u - highestOther);
      }
    }
  }
#endif
  while (pos > 0 && codePage_.IsLeadByte(static_cast<unsigned char>(data[pos - 1]))) --pos;
  return end - pos;
}

}  // namespace quillet
