// Block transcoding between UTF-16 (either byte order) and UTF-8, many characters a
// step where the processor allows (ASCII runs with SSE2 and AVX2, characters of the
// Basic Multilingual Plane with AVX2 and with AVX-512's compress instructions, VBMI2),
// one character at a time elsewhere: surrogate
// pairs, 4-byte UTF-8 characters and bytes that are no character take the plain path
// for their stretch, so the two paths always agree.
#pragma once

#include <cstddef>

#include "simd/simd_level.h"

namespace quillet {

enum class ByteOrder { LittleEndian, BigEndian };

// Why a block call stopped before the end of its input.
enum class TranscodeStop {
  End,      // every input byte was used
  Cut,      // the input ends inside a character (or surrogate pair): the rest comes later
  Full,     // the room left is too small for the next character
  Invalid,  // the input at `read` is no character
};

struct TranscodeResult {
  size_t read;     // input bytes used, whole characters only
  size_t written;  // output bytes
  TranscodeStop stop;
};

// The most bytes a character takes in UTF-8 and in UTF-16.
constexpr size_t LONGEST_UTF8 = 4;
constexpr size_t LONGEST_UTF16 = 4;

// Decodes the UTF-16 `in[0, size)` into UTF-8 at `out`, writing no byte past
// out + room. Invalid stops at an unpaired surrogate (a low one, or a high one
// that another unit follows that is no low one); a high surrogate or a single byte
// at the end of the input is Cut, which the caller makes an error at the source's end.
TranscodeResult Utf16ToUtf8(const char* in, size_t size, char* out, size_t room, ByteOrder order,
                            SimdLevel level = ProcessorSimdLevel());

// Encodes the UTF-8 `in[0, size)` into UTF-16 at `out`, writing no byte past
// out + room. Invalid stops at bytes that are no well-formed UTF-8 character; Cut
// at a well-formed beginning of one that the input's end cuts.
TranscodeResult Utf8ToUtf16(const char* in, size_t size, char* out, size_t room, ByteOrder order,
                            SimdLevel level = ProcessorSimdLevel());

}  // namespace quillet
