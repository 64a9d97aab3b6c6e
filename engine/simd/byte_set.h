// A set of byte values asked of many bytes at once: the bytes of a run of up
// to 64 give a word of bits, bit j for the byte at j (the vector forms are in
// simd/byte_set_vector.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>


namespace quillet {

class ByteSet {
 public:
  void Add(uint8_t byte) {
    has_[byte] = true;
    (byte < 0x80 ? lowRows_ : highRows_)[byte & 0x0F] |= static_cast<uint8_t>(1u << ((byte >> 4) & 7));
  }
  bool Has(uint8_t byte) const { return has_[byte]; }
  bool Empty() const {
    for (const bool has : has_) {
      if (has) return false;
    }
    return true;
  }

  // The bits of the `count` (at most 64) bytes at `at`, a byte at a time.
  uint64_t BitsOf(const char* at, size_t count) const {
    uint64_t bits = 0;
    for (size_t j = 0; j < count; ++j) {
      bits |= uint64_t{has_[static_cast<uint8_t>(at[j])]} << j;
    }
    return bits;
  }

  // For the vector forms: of the bytes whose low half is k, the bit 1 << h
  // stands for the byte with high half h (0-7 in lowRows, 8-15 in highRows).
  const std::array<uint8_t, 16>& lowRows() const { return lowRows_; }
  const std::array<uint8_t, 16>& highRows() const { return highRows_; }

 private:
  std::array<bool, 256> has_{};
  std::array<uint8_t, 16> lowRows_{};
  std::array<uint8_t, 16> highRows_{};
};

}  // namespace quillet
