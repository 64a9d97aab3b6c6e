#include "simd/utf16_transcode.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "simd/simd_target.h"
#include "text/utf8_rule.h"

namespace quillet {
namespace {

// Where a block call has got to: `read` is always at a character's start.
struct Cursor {
  size_t read = 0;
  size_t written = 0;
};

uint32_t UnitAt(const unsigned char* at, bool little) {
  return little ? at[0] | (at[1] << 8) : (at[0] << 8) | at[1];
}

void PutUnit(char* out, uint32_t unit, bool little) {
  out[little ? 0 : 1] = static_cast<char>(unit & 0xFF);
  out[little ? 1 : 0] = static_cast<char>(unit >> 8);
}

// One character at a time from c.read until c.read reaches `until` (a surrogate pair
// may take it one unit past). End when it got there.
TranscodeStop DecodePlain(const unsigned char* in, size_t size, size_t until, char* out, size_t room,
                          bool little, Cursor& c) {
  while (c.read < until) {
    if (size - c.read < 2) return TranscodeStop::Cut;
    uint32_t code = UnitAt(in + c.read, little);
    size_t units = 1;
    if ((code & 0xF800) == 0xD800) {
      if (code >= 0xDC00) return TranscodeStop::Invalid;
      if (size - c.read < 4) return TranscodeStop::Cut;
      const uint32_t low = UnitAt(in + c.read + 2, little);
      if ((low & 0xFC00) != 0xDC00) return TranscodeStop::Invalid;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      units = 2;
    }
    const size_t length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (room - c.written < length) return TranscodeStop::Full;
    char* put = out + c.written;
    switch (length) {
      case 1:
        put[0] = static_cast<char>(code);
        break;
      case 2:
        put[0] = static_cast<char>(0xC0 | (code >> 6));
        put[1] = static_cast<char>(0x80 | (code & 0x3F));
        break;
      case 3:
        put[0] = static_cast<char>(0xE0 | (code >> 12));
        put[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        put[2] = static_cast<char>(0x80 | (code & 0x3F));
        break;
      default:
        put[0] = static_cast<char>(0xF0 | (code >> 18));
        put[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        put[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        put[3] = static_cast<char>(0x80 | (code & 0x3F));
        break;
    }
    c.written += length;
    c.read += 2 * units;
  }
  return TranscodeStop::End;
}

// One character at a time from c.read until c.read reaches `until` or passes it by
// the rest of the character there. End when it got there.
TranscodeStop EncodePlain(const unsigned char* in, size_t size, size_t until, char* out, size_t room,
                          bool little, Cursor& c) {
  while (c.read < until) {
    const unsigned char first = in[c.read];
    if (first < 0x80) {
      if (room - c.written < 2) return TranscodeStop::Full;
      PutUnit(out + c.written, first, little);
      c.written += 2;
      ++c.read;
      continue;
    }
    const Utf8Step step =
        Utf8StepAt(std::string_view(reinterpret_cast<const char*>(in) + c.read, size - c.read));
    if (step.cut) return TranscodeStop::Cut;
    if (step.length == 0) return TranscodeStop::Invalid;
    uint32_t code = first & (0x7F >> step.length);
    for (size_t k = 1; k < step.length; ++k) code = (code << 6) | (in[c.read + k] & 0x3F);
    if (code >= 0x10000) {
      if (room - c.written < 4) return TranscodeStop::Full;
      PutUnit(out + c.written, 0xD800 + ((code - 0x10000) >> 10), little);
      PutUnit(out + c.written + 2, 0xDC00 + ((code - 0x10000) & 0x3FF), little);
      c.written += 4;
    } else {
      if (room - c.written < 2) return TranscodeStop::Full;
      PutUnit(out + c.written, code, little);
      c.written += 2;
    }
    c.read += step.length;
  }
  return TranscodeStop::End;
}

// The vector paths below go as far as they can and return true when they stopped
// before a step only the plain path takes (c.read at its start), so that their loops
// call nothing and keep their constants in registers.
#if defined(__SSE2__)
bool DecodeSse2(const unsigned char* in, size_t size, char* out, size_t room, bool little, Cursor& c) {
  const __m128i notAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
  size_t read = c.read;
  size_t written = c.written;
  bool plain = false;
  while (size - read >= 16 && room - written >= 16) {
    __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + read));
    if (!little) units = _mm_or_si128(_mm_slli_epi16(units, 8), _mm_srli_epi16(units, 8));
    const __m128i high = _mm_and_si128(units, notAscii);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) {
      plain = true;
      break;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + written), _mm_packus_epi16(units, units));
    read += 16;
    written += 8;
  }
  c.read = read;
  c.written = written;
  return plain;
}

bool EncodeSse2(const unsigned char* in, size_t size, char* out, size_t room, bool little, Cursor& c) {
  const __m128i zero = _mm_setzero_si128();
  size_t read = c.read;
  size_t written = c.written;
  bool plain = false;
  while (size - read >= 16 && room - written >= 32) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + read));
    if (_mm_movemask_epi8(bytes) != 0) {
      plain = true;
      break;
    }
    auto* put = reinterpret_cast<__m128i*>(out + written);
    _mm_storeu_si128(put, little ? _mm_unpacklo_epi8(bytes, zero) : _mm_unpacklo_epi8(zero, bytes));
    _mm_storeu_si128(put + 1, little ? _mm_unpackhi_epi8(bytes, zero) : _mm_unpackhi_epi8(zero, bytes));
    read += 16;
    written += 32;
  }
  c.read = read;
  c.written = written;
  return plain;
}
#endif

#ifdef QUILLET_AVX2
// A shuffle that gathers some bytes of 16 to the front, and how many it gathers.
struct Gather {
  std::array<unsigned char, 16> bytes;
  unsigned length;
};

// For four characters of one to three UTF-8 bytes, each in a 32-bit word (its first
// byte lowest): the index's bit 2k says that word k has a second byte, bit 2k + 1 a third.
constexpr std::array<Gather, 256> Utf8WordGathers() {
  std::array<Gather, 256> table{};
  for (unsigned index = 0; index < 256; ++index) {
    Gather& gather = table[index];
    unsigned put = 0;
    for (unsigned word = 0; word < 4; ++word) {
      const unsigned length = 1 + ((index >> (2 * word)) & 1) + ((index >> (2 * word + 1)) & 1);
      for (unsigned k = 0; k < length; ++k) gather.bytes[put++] = static_cast<unsigned char>(4 * word + k);
    }
    gather.length = put;
    for (; put < 16; ++put) gather.bytes[put] = 0x80;
  }
  return table;
}

// For eight 16-bit units, of which the index's bits name those kept: the kept units
// in the byte order wanted.
constexpr std::array<Gather, 256> UnitGathers(bool little) {
  std::array<Gather, 256> table{};
  for (unsigned index = 0; index < 256; ++index) {
    Gather& gather = table[index];
    unsigned put = 0;
    for (unsigned unit = 0; unit < 8; ++unit) {
      if (((index >> unit) & 1) == 0) continue;
      gather.bytes[put++] = static_cast<unsigned char>(2 * unit + (little ? 0 : 1));
      gather.bytes[put++] = static_cast<unsigned char>(2 * unit + (little ? 1 : 0));
    }
    gather.length = put;
    for (; put < 16; ++put) gather.bytes[put] = 0x80;
  }
  return table;
}

constexpr std::array<Gather, 256> UTF8_WORD_GATHERS = Utf8WordGathers();
constexpr std::array<Gather, 256> LITTLE_UNIT_GATHERS = UnitGathers(true);
constexpr std::array<Gather, 256> BIG_UNIT_GATHERS = UnitGathers(false);

QUILLET_AVX2_TARGET inline __m256i GatherPair(const Gather& low, const Gather& high) {
  const __m128i lowBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low.bytes.data()));
  const __m128i highBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(high.bytes.data()));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lowBytes), highBytes, 1);
}

// Writes the UTF-8 of sixteen units below the surrogates at out + written; returns the
// new written. Each unit's bytes are made in its 16-bit lane, spread to a 32-bit word
// each (first byte lowest), and the words of four units gathered at a time. Writes up
// to 16 bytes past the last one it keeps.
QUILLET_AVX2_TARGET inline size_t PutUtf8Avx2(__m256i units, char* out, size_t written) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one =
      _mm256_cmpeq_epi16(_mm256_and_si256(units, _mm256_set1_epi16(static_cast<short>(0xFF80))), zero);
  const __m256i upToTwo =
      _mm256_cmpeq_epi16(_mm256_and_si256(units, _mm256_set1_epi16(static_cast<short>(0xF800))), zero);
  const __m256i above6 = _mm256_srli_epi16(units, 6);
  const __m256i lead3 = _mm256_or_si256(_mm256_srli_epi16(units, 12), _mm256_set1_epi16(0xE0));
  const __m256i lead2 = _mm256_or_si256(above6, _mm256_set1_epi16(0xC0));
  const __m256i first = _mm256_blendv_epi8(_mm256_blendv_epi8(lead3, lead2, upToTwo), units, one);
  const __m256i six = _mm256_set1_epi16(0x3F);
  const __m256i follow = _mm256_set1_epi16(0x80);
  const __m256i second =
      _mm256_or_si256(_mm256_and_si256(_mm256_blendv_epi8(above6, units, upToTwo), six), follow);
  const __m256i third = _mm256_or_si256(_mm256_and_si256(units, six), follow);
  const __m256i firstTwo = _mm256_or_si256(first, _mm256_slli_epi16(second, 8));
  const __m256i wordsLow = _mm256_unpacklo_epi16(firstTwo, third);   // units 0-3, 8-11
  const __m256i wordsHigh = _mm256_unpackhi_epi16(firstTwo, third);  // units 4-7, 12-15
  // Bit 2k: unit k has a second byte; bit 2k + 1: a third.
  const __m256i highBytes = _mm256_set1_epi16(static_cast<short>(0xFF00));
  const uint32_t longer =
      ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_blendv_epi8(one, upToTwo, highBytes)));
  const Gather& g0 = UTF8_WORD_GATHERS[longer & 0xFF];
  const Gather& g1 = UTF8_WORD_GATHERS[(longer >> 8) & 0xFF];
  const Gather& g2 = UTF8_WORD_GATHERS[(longer >> 16) & 0xFF];
  const Gather& g3 = UTF8_WORD_GATHERS[longer >> 24];
  const __m256i low = _mm256_shuffle_epi8(wordsLow, GatherPair(g0, g2));
  const __m256i high = _mm256_shuffle_epi8(wordsHigh, GatherPair(g1, g3));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), _mm256_castsi256_si128(low));
  written += g0.length;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), _mm256_castsi256_si128(high));
  written += g1.length;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), _mm256_extracti128_si256(low, 1));
  written += g2.length;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), _mm256_extracti128_si256(high, 1));
  return written + g3.length;
}

QUILLET_AVX2_TARGET bool DecodeAvx2(const unsigned char* in, size_t size, char* out, size_t room,
                                    bool little, Cursor& c) {
  const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3,
                                        2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
  const __m256i notAscii = _mm256_set1_epi16(static_cast<short>(0xFF80));
  const __m256i surrogateBits = _mm256_set1_epi16(static_cast<short>(0xF800));
  const __m256i surrogate = _mm256_set1_epi16(static_cast<short>(0xD800));
  size_t read = c.read;
  size_t written = c.written;
  bool plain = false;
  // Sixteen units a step: at most 48 bytes out, and a 16-byte store past them.
  while (size - read >= 32 && room - written >= 64) {
    __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + read));
    if (!little) units = _mm256_shuffle_epi8(units, swap);
    if (_mm256_testz_si256(units, notAscii)) {
      const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(units, units), 0xD8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), _mm256_castsi256_si128(packed));
      read += 32;
      written += 16;
      continue;
    }
    const __m256i surrogates = _mm256_cmpeq_epi16(_mm256_and_si256(units, surrogateBits), surrogate);
    if (!_mm256_testz_si256(surrogates, surrogates)) {
      plain = true;
      break;
    }
    written = PutUtf8Avx2(units, out, written);
    read += 32;
  }
  c.read = read;
  c.written = written;
  return plain;
}

// Gathers the units of the starts (a bit each) of two registers of 16-bit units, which
// hold positions 0-7 and 16-23, and 8-15 and 24-31.
QUILLET_AVX2_TARGET inline size_t PutUnitsAvx2(__m256i codesA, __m256i codesB, uint32_t starts,
                                               const Gather* gathers, char* out, size_t written) {
  const Gather& g0 = gathers[starts & 0xFF];
  const Gather& g1 = gathers[(starts >> 8) & 0xFF];
  const Gather& g2 = gathers[(starts >> 16) & 0xFF];
  const Gather& g3 = gathers[starts >> 24];
  const __m256i a = _mm256_shuffle_epi8(codesA, GatherPair(g0, g2));
  const __m256i b = _mm256_shuffle_epi8(codesB, GatherPair(g1, g3));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), _mm256_castsi256_si128(a));
  written += g0.length;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), _mm256_castsi256_si128(b));
  written += g1.length;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), _mm256_extracti128_si256(a, 1));
  written += g2.length;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), _mm256_extracti128_si256(b, 1));
  return written + g3.length;
}

QUILLET_AVX2_TARGET inline uint32_t HighBits(__m256i bytes) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(bytes));
}

// Thirty-two bytes a step: the characters that start among them, each decoded where it
// starts and the starts gathered. A step whose bytes the shape of one- to three-byte
// characters does not fit (a four-byte character, an error) goes one character at a
// time. `carry` marks the bytes at a step's start that end a character of the step
// before, which checked them.
QUILLET_AVX2_TARGET bool EncodeAvx2(const unsigned char* in, size_t size, char* out, size_t room,
                                    bool little, Cursor& c) {
  const Gather* gathers = little ? LITTLE_UNIT_GATHERS.data() : BIG_UNIT_GATHERS.data();
  size_t at = c.read;
  size_t written = c.written;
  uint64_t carry = 0;
  bool plain = false;
  while (size - at >= 34 && room - written >= 64) {
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at));
    const uint32_t high = HighBits(b0);
    if ((high | carry) == 0) {
      __m256i low = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(b0));
      __m256i upper = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(b0, 1));
      if (!little) {
        low = _mm256_slli_epi16(low, 8);
        upper = _mm256_slli_epi16(upper, 8);
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + written), low);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + written + 32), upper);
      at += 32;
      written += 64;
      continue;
    }
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at + 1));
    const __m256i b2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at + 2));
    // Bit 7 of each byte and of it and the bits below it: from 0xC0, 0xE0, 0xF0.
    const __m256i fromC0 = _mm256_and_si256(b0, _mm256_add_epi8(b0, b0));
    const __m256i fromE0 = _mm256_and_si256(fromC0, _mm256_slli_epi16(b0, 2));
    const uint32_t leads = HighBits(fromC0);
    const uint32_t longLeads = HighBits(fromE0);
    const uint32_t fourLeads = HighBits(_mm256_and_si256(fromE0, _mm256_slli_epi16(b0, 3)));
    const uint32_t follows = high & ~leads;
    const uint64_t followsAfter =
        (HighBits(b2) & ~HighBits(_mm256_and_si256(b2, _mm256_add_epi8(b2, b2)))) >> 30;
    const uint64_t expected = carry | uint64_t{leads} << 1 | uint64_t{longLeads} << 2;
    // The forms the shape allows but UTF-8 does not: C0 and C1 leads (overlong), E0
    // before a byte below A0 (overlong), ED before one from A0 (a surrogate).
    const uint32_t c0c1 =
        HighBits(_mm256_cmpeq_epi8(_mm256_and_si256(b0, _mm256_set1_epi8(static_cast<char>(0xFE))),
                                   _mm256_set1_epi8(static_cast<char>(0xC0))));
    const uint32_t e0 = HighBits(_mm256_cmpeq_epi8(b0, _mm256_set1_epi8(static_cast<char>(0xE0))));
    const uint32_t ed = HighBits(_mm256_cmpeq_epi8(b0, _mm256_set1_epi8(static_cast<char>(0xED))));
    const uint32_t secondFromA0 = HighBits(_mm256_slli_epi16(b1, 2));
    plain = (fourLeads | (static_cast<uint32_t>(expected) ^ follows) |
             static_cast<uint32_t>((expected >> 32) & ~followsAfter) | c0c1 | (e0 & ~secondFromA0) |
             (ed & secondFromA0)) != 0;
    if (plain) break;
    // Each position as if a character started there: the low and high bytes of its
    // code point, of one, two or three bytes as its first byte says.
    const __m256i six = _mm256_set1_epi8(0x3F);
    const __m256i topTwo = _mm256_set1_epi8(static_cast<char>(0xC0));
    const __m256i low2 =
        _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(b0, 6), topTwo), _mm256_and_si256(b1, six));
    const __m256i low3 =
        _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(b1, 6), topTwo), _mm256_and_si256(b2, six));
    const __m256i low = _mm256_blendv_epi8(_mm256_blendv_epi8(b0, low2, fromC0), low3, fromE0);
    const __m256i high2 = _mm256_and_si256(_mm256_srli_epi16(b0, 2), _mm256_set1_epi8(0x07));
    const __m256i high3 =
        _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(b0, 4), _mm256_set1_epi8(static_cast<char>(0xF0))),
                        _mm256_and_si256(_mm256_srli_epi16(b1, 2), _mm256_set1_epi8(0x0F)));
    const __m256i highs =
        _mm256_blendv_epi8(_mm256_blendv_epi8(_mm256_setzero_si256(), high2, fromC0), high3, fromE0);
    written = PutUnitsAvx2(_mm256_unpacklo_epi8(low, highs), _mm256_unpackhi_epi8(low, highs), ~follows,
                           gathers, out, written);
    carry = expected >> 32;
    at += 32;
  }
  // The bytes the carry marks were taken with the character before them.
  c.read = at + static_cast<size_t>(__builtin_popcountll(carry));
  c.written = written;
  return plain;
}
#endif

#ifdef QUILLET_AVX512
// GCC 12's AVX-512 intrinsics hand an undefined vector to the builtins, which its own
// uninitialised-use warning then reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define QUILLET_AVX512_VBMI2_TARGET \
  __attribute__((target("avx512f,avx512bw,avx512vbmi2,avx2,popcnt,bmi,bmi2")))

// The compress instructions of AVX-512 VBMI2, which the AVX-512 level does not promise.
bool HasVbmi2() {
  static const bool has = __builtin_cpu_supports("avx512vbmi2");
  return has;
}

// The UTF-8 of sixteen units below the surrogates, whose bytes are made in 16-bit lanes
// (`firstTwo`: the first byte low, the second high; `third`), widened to a 32-bit word each
// and the bytes each unit has compressed together. Writes 64 bytes at out + written.
QUILLET_AVX512_VBMI2_TARGET inline size_t PutUtf8Avx512(__m256i firstTwo, __m256i third,
                                                        uint32_t twoOrMore, uint32_t three,
                                                        char* out, size_t written) {
  const __m512i words =
      _mm512_or_si512(_mm512_cvtepu16_epi32(firstTwo), _mm512_slli_epi32(_mm512_cvtepu16_epi32(third), 16));
  // Bit 4k + 1 of a mask from bit k of twoOrMore, bit 4k + 2 from bit k of three (in two
  // halves, as 32-bit builds have no 64-bit deposit).
  const auto spread = [](uint32_t bits, uint32_t places) QUILLET_AVX512_VBMI2_TARGET {
    return _pdep_u32(bits & 0xFF, places) | uint64_t{_pdep_u32(bits >> 8, places)} << 32;
  };
  const uint64_t kept = 0x1111111111111111u | spread(twoOrMore, 0x22222222u) | spread(three, 0x44444444u);
  _mm512_storeu_si512(out + written, _mm512_maskz_compress_epi8(kept, words));
  return written + static_cast<size_t>(__builtin_popcountll(kept));
}

QUILLET_AVX512_VBMI2_TARGET bool DecodeAvx512(const unsigned char* in, size_t size, char* out,
                                              size_t room, bool little, Cursor& c) {
  const __m512i swap = _mm512_set_epi64(0x0E0F0C0D0A0B0809, 0x0607040502030001, 0x0E0F0C0D0A0B0809,
                                        0x0607040502030001, 0x0E0F0C0D0A0B0809, 0x0607040502030001,
                                        0x0E0F0C0D0A0B0809, 0x0607040502030001);
  const __m512i notAscii = _mm512_set1_epi16(static_cast<short>(0xFF80));
  const __m512i surrogateBits = _mm512_set1_epi16(static_cast<short>(0xF800));
  const __m512i surrogate = _mm512_set1_epi16(static_cast<short>(0xD800));
  const __m512i six = _mm512_set1_epi16(0x3F);
  const __m512i follow = _mm512_set1_epi16(0x80);
  size_t read = c.read;
  size_t written = c.written;
  bool plain = false;
  // Thirty-two units a step: at most 96 bytes out, and a 64-byte store from the last half.
  while (size - read >= 64 && room - written >= 128) {
    __m512i units = _mm512_loadu_si512(in + read);
    if (!little) units = _mm512_shuffle_epi8(units, swap);
    if (_mm512_test_epi16_mask(units, notAscii) == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + written), _mm512_cvtepi16_epi8(units));
      read += 64;
      written += 32;
      continue;
    }
    if (_mm512_cmpeq_epi16_mask(_mm512_and_si512(units, surrogateBits), surrogate) != 0) {
      plain = true;
      break;
    }
    const __mmask32 one = _mm512_cmplt_epu16_mask(units, follow);
    const __mmask32 upToTwo = _mm512_cmplt_epu16_mask(units, _mm512_set1_epi16(0x800));
    const __m512i above6 = _mm512_srli_epi16(units, 6);
    const __m512i lead3 = _mm512_or_si512(_mm512_srli_epi16(units, 12), _mm512_set1_epi16(0xE0));
    const __m512i lead2 = _mm512_or_si512(above6, _mm512_set1_epi16(0xC0));
    const __m512i first = _mm512_mask_blend_epi16(one, _mm512_mask_blend_epi16(upToTwo, lead3, lead2), units);
    const __m512i second =
        _mm512_or_si512(_mm512_and_si512(_mm512_mask_blend_epi16(upToTwo, above6, units), six), follow);
    const __m512i third = _mm512_or_si512(_mm512_and_si512(units, six), follow);
    const __m512i firstTwo = _mm512_or_si512(first, _mm512_slli_epi16(second, 8));
    const uint32_t twoOrMore = ~static_cast<uint32_t>(one);
    const uint32_t three = ~static_cast<uint32_t>(upToTwo);
    written = PutUtf8Avx512(_mm512_castsi512_si256(firstTwo), _mm512_castsi512_si256(third),
                            twoOrMore & 0xFFFF, three & 0xFFFF, out, written);
    written = PutUtf8Avx512(_mm512_extracti64x4_epi64(firstTwo, 1), _mm512_extracti64x4_epi64(third, 1),
                            twoOrMore >> 16, three >> 16, out, written);
    read += 64;
  }
  c.read = read;
  c.written = written;
  return plain;
}

// Thirty-two units (`low` and `high` bytes of positions, of which `starts` are kept) in the
// byte order wanted, compressed together. Writes 64 bytes at out + written.
QUILLET_AVX512_VBMI2_TARGET inline size_t PutUnitsAvx512(__m256i low, __m256i high, uint32_t starts,
                                                         bool little, char* out, size_t written) {
  const __m512i lows = _mm512_cvtepu8_epi16(low);
  const __m512i highs = _mm512_cvtepu8_epi16(high);
  const __m512i units = little ? _mm512_or_si512(lows, _mm512_slli_epi16(highs, 8))
                               : _mm512_or_si512(highs, _mm512_slli_epi16(lows, 8));
  _mm512_storeu_si512(out + written, _mm512_maskz_compress_epi16(starts, units));
  return written + 2 * static_cast<size_t>(__builtin_popcount(starts));
}

// The AVX2 step's way for 64 bytes a step: `carry` marks the bytes at a step's start that
// end a character of the step before (bits 0 and 1).
QUILLET_AVX512_VBMI2_TARGET bool EncodeAvx512(const unsigned char* in, size_t size, char* out,
                                              size_t room, bool little, Cursor& c) {
  const __m512i six = _mm512_set1_epi8(0x3F);
  const __m512i topTwo = _mm512_set1_epi8(static_cast<char>(0xC0));
  size_t at = c.read;
  size_t written = c.written;
  uint64_t carry = 0;
  bool plain = false;
  while (size - at >= 66 && room - written >= 128) {
    const __m512i b0 = _mm512_loadu_si512(in + at);
    const uint64_t high = _mm512_movepi8_mask(b0);
    if ((high | carry) == 0) {
      __m512i first = _mm512_cvtepu8_epi16(_mm512_castsi512_si256(b0));
      __m512i second = _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(b0, 1));
      if (!little) {
        first = _mm512_slli_epi16(first, 8);
        second = _mm512_slli_epi16(second, 8);
      }
      _mm512_storeu_si512(out + written, first);
      _mm512_storeu_si512(out + written + 64, second);
      at += 64;
      written += 128;
      continue;
    }
    const __m512i b1 = _mm512_loadu_si512(in + at + 1);
    const __m512i b2 = _mm512_loadu_si512(in + at + 2);
    const __m512i fromC0 = _mm512_and_si512(b0, _mm512_add_epi8(b0, b0));
    const __m512i fromE0 = _mm512_and_si512(fromC0, _mm512_slli_epi16(b0, 2));
    const uint64_t leads = _mm512_movepi8_mask(fromC0);
    const uint64_t longLeads = _mm512_movepi8_mask(fromE0);
    const uint64_t fourLeads = _mm512_movepi8_mask(_mm512_and_si512(fromE0, _mm512_slli_epi16(b0, 3)));
    const uint64_t follows = high & ~leads;
    const uint64_t followsAfter =
        (_mm512_movepi8_mask(b2) & ~_mm512_movepi8_mask(_mm512_and_si512(b2, _mm512_add_epi8(b2, b2)))) >> 62;
    const uint64_t expected = carry | leads << 1 | longLeads << 2;
    const uint64_t expectedAfter = leads >> 63 | longLeads >> 62;
    const uint64_t c0c1 = _mm512_cmpeq_epi8_mask(_mm512_and_si512(b0, _mm512_set1_epi8(static_cast<char>(0xFE))),
                                                 _mm512_set1_epi8(static_cast<char>(0xC0)));
    const uint64_t e0 = _mm512_cmpeq_epi8_mask(b0, _mm512_set1_epi8(static_cast<char>(0xE0)));
    const uint64_t ed = _mm512_cmpeq_epi8_mask(b0, _mm512_set1_epi8(static_cast<char>(0xED)));
    const uint64_t secondFromA0 = _mm512_movepi8_mask(_mm512_slli_epi16(b1, 2));
    plain = (fourLeads | (expected ^ follows) | (expectedAfter & ~followsAfter) | c0c1 |
             (e0 & ~secondFromA0) | (ed & secondFromA0)) != 0;
    if (plain) break;
    const __m512i low2 =
        _mm512_or_si512(_mm512_and_si512(_mm512_slli_epi16(b0, 6), topTwo), _mm512_and_si512(b1, six));
    const __m512i low3 =
        _mm512_or_si512(_mm512_and_si512(_mm512_slli_epi16(b1, 6), topTwo), _mm512_and_si512(b2, six));
    const __m512i low = _mm512_mask_blend_epi8(longLeads, _mm512_mask_blend_epi8(leads, b0, low2), low3);
    const __m512i high2 = _mm512_and_si512(_mm512_srli_epi16(b0, 2), _mm512_set1_epi8(0x07));
    const __m512i high3 =
        _mm512_or_si512(_mm512_and_si512(_mm512_slli_epi16(b0, 4), _mm512_set1_epi8(static_cast<char>(0xF0))),
                        _mm512_and_si512(_mm512_srli_epi16(b1, 2), _mm512_set1_epi8(0x0F)));
    const __m512i highs = _mm512_mask_blend_epi8(longLeads, _mm512_maskz_mov_epi8(leads, high2), high3);
    const uint64_t starts = ~follows;
    written = PutUnitsAvx512(_mm512_castsi512_si256(low), _mm512_castsi512_si256(highs),
                             static_cast<uint32_t>(starts), little, out, written);
    written = PutUnitsAvx512(_mm512_extracti64x4_epi64(low, 1), _mm512_extracti64x4_epi64(highs, 1),
                             static_cast<uint32_t>(starts >> 32), little, out, written);
    carry = expectedAfter;
    at += 64;
  }
  // The bytes the carry marks were taken with the character before them.
  c.read = at + static_cast<size_t>(__builtin_popcountll(carry));
  c.written = written;
  return plain;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// The vector path `Vector` as far as it goes, the plain path `Plain` over each step it
// leaves (`step` input bytes from where it stopped), then the plain path to the end.
template <typename Vector, typename Plain>
TranscodeResult Transcode(const unsigned char* in, size_t size, char* out, size_t room, bool little,
                          Vector vector, size_t step, Plain plain) {
  Cursor c;
  TranscodeStop stop = TranscodeStop::End;
  while (stop == TranscodeStop::End && vector(in, size, out, room, little, c)) {
    stop = plain(in, size, c.read + step, out, room, little, c);
  }
  if (stop == TranscodeStop::End) stop = plain(in, size, size, out, room, little, c);
  return {c.read, c.written, stop};
}

bool NoVectorPath(const unsigned char*, size_t, char*, size_t, bool, Cursor&) { return false; }

}  // namespace

TranscodeResult Utf16ToUtf8(const char* in, size_t size, char* out, size_t room, ByteOrder order,
                            SimdLevel level) {
  const auto* units = reinterpret_cast<const unsigned char*>(in);
  const bool little = order == ByteOrder::LittleEndian;
#ifdef QUILLET_AVX512
  if (level >= SimdLevel::Avx512 && HasVbmi2()) {
    return Transcode(units, size, out, room, little, DecodeAvx512, 64, DecodePlain);
  }
#endif
#ifdef QUILLET_AVX2
  if (level >= SimdLevel::Avx2) {
    return Transcode(units, size, out, room, little, DecodeAvx2, 32, DecodePlain);
  }
#endif
#if defined(__SSE2__)
  if (level == SimdLevel::Sse2) {
    return Transcode(units, size, out, room, little, DecodeSse2, 16, DecodePlain);
  }
#endif
  (void)level;
  return Transcode(units, size, out, room, little, NoVectorPath, 0, DecodePlain);
}

TranscodeResult Utf8ToUtf16(const char* in, size_t size, char* out, size_t room, ByteOrder order,
                            SimdLevel level) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(in);
  const bool little = order == ByteOrder::LittleEndian;
#ifdef QUILLET_AVX512
  if (level >= SimdLevel::Avx512 && HasVbmi2()) {
    return Transcode(bytes, size, out, room, little, EncodeAvx512, 64, EncodePlain);
  }
#endif
#ifdef QUILLET_AVX2
  if (level >= SimdLevel::Avx2) {
    return Transcode(bytes, size, out, room, little, EncodeAvx2, 32, EncodePlain);
  }
#endif
#if defined(__SSE2__)
  if (level == SimdLevel::Sse2) {
    return Transcode(bytes, size, out, room, little, EncodeSse2, 16, EncodePlain);
  }
#endif
  (void)level;
  return Transcode(bytes, size, out, room, little, NoVectorPath, 0, EncodePlain);
}

}  // namespace quillet
