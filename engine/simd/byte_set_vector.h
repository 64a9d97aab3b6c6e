// The vector forms of ByteSet's lookup: a byte is looked up by its low half in
// a row of 16 (a vector shuffle) and the bit its high half names is tested, 32
// or 64 bytes a step. For the files whose functions are compiled for these
// instructions.
#pragma once

#include <cstdint>

#include "simd/byte_set.h"
#include "simd/simd_target.h"

namespace quillet {

#ifdef QUILLET_AVX2
// The rows of a set, loaded once for many lookups.
struct ByteSetRowsAvx2 {
  __m256i low;
  __m256i high;
};

QUILLET_AVX2_TARGET inline ByteSetRowsAvx2 LoadRowsAvx2(const ByteSet& set) {
  return {_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(set.lowRows().data()))),
          _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(set.highRows().data())))};
}

// What the lookups of several sets in the same 32 bytes share: the bytes,
// the same with the high bit flipped, and the bit each byte's high half names.
struct ByteKeysAvx2 {
  __m256i bytes;
  __m256i flipped;
  __m256i bit;
};

QUILLET_AVX2_TARGET inline ByteKeysAvx2 KeysAvx2(const char* at) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i bits = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128,
                                        1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
  return {bytes, _mm256_xor_si256(bytes, _mm256_set1_epi8(-128)), _mm256_shuffle_epi8(bits, high)};
}

// The bits of the 32 bytes of `keys` that are in the set of `rows`. A shuffle
// gives 0 for an index with its high bit set: each row answers only for its
// half of the byte values.
QUILLET_AVX2_TARGET inline uint32_t InSetAvx2(const ByteKeysAvx2& keys, const ByteSetRowsAvx2& rows) {
  const __m256i row = _mm256_or_si256(_mm256_shuffle_epi8(rows.low, keys.bytes),
                                      _mm256_shuffle_epi8(rows.high, keys.flipped));
  return static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(row, keys.bit), keys.bit)));
}
#endif

#ifdef QUILLET_AVX512
struct ByteSetRowsAvx512 {
  __m512i low;
  __m512i high;
};

// The 16 bytes at `at` in each quarter (by a masked shuffle: the plain ones leave GCC 12
// warning of an undefined value).
QUILLET_AVX512_TARGET inline __m512i QuartersAvx512(const void* at) {
  const __m512i first = _mm512_zextsi128_si512(_mm_loadu_si128(static_cast<const __m128i*>(at)));
  return _mm512_maskz_shuffle_i32x4(0xFFFF, first, first, 0);
}

QUILLET_AVX512_TARGET inline ByteSetRowsAvx512 LoadRowsAvx512(const ByteSet& set) {
  return {QuartersAvx512(set.lowRows().data()), QuartersAvx512(set.highRows().data())};
}

struct ByteKeysAvx512 {
  __m512i bytes;
  __m512i flipped;
  __m512i bit;
};

QUILLET_AVX512_TARGET inline ByteKeysAvx512 KeysAvx512(const char* at) {
  const __m512i bytes = _mm512_loadu_si512(at);
  static constexpr uint8_t BITS[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  const __m512i bits = QuartersAvx512(BITS);
  const __m512i high = _mm512_and_si512(_mm512_srli_epi16(bytes, 4), _mm512_set1_epi8(0x0F));
  return {bytes, _mm512_xor_si512(bytes, _mm512_set1_epi8(-128)), _mm512_shuffle_epi8(bits, high)};
}

QUILLET_AVX512_TARGET inline uint64_t InSetAvx512(const ByteKeysAvx512& keys,
                                                  const ByteSetRowsAvx512& rows) {
  const __m512i row = _mm512_or_si512(_mm512_shuffle_epi8(rows.low, keys.bytes),
                                      _mm512_shuffle_epi8(rows.high, keys.flipped));
  return _mm512_test_epi8_mask(row, keys.bit);
}
#endif

}  // namespace quillet
