// The character starts of the double-byte code pages (CharacterRule with
// MultiByte() and StartsKnownFromBehind()), 64 bytes at a time, from the bits
// of their lead bytes: a lead byte that starts a character makes the byte
// after it a trail byte, whatever that byte is; a lead byte that is itself a
// trail byte makes nothing. So in a run of lead bytes after a byte that ends
// a character, every second byte from the run's first starts one, and the
// byte after the run is a trail byte when the run is odd. Additions carry the
// runs' parity through the word, with no loop over its bytes.
#pragma once

#include <cstdint>

namespace quillet {

class DoubleByteStarts {
 public:
  // The walk begins at a character start.
  DoubleByteStarts() = default;

  // The trail bytes among the next 64 bytes (bit j for byte j), given the
  // bits of their lead bytes.
  uint64_t NextTrails(uint64_t leads) {
    constexpr uint64_t EVEN = 0x5555555555555555u;
    const uint64_t leading = leads & ~trailFirst_;  // a trail byte leads nothing
    const uint64_t afterLead = leading << 1 | trailFirst_;
    // Runs that start on an odd bit are added away; the carry of one that
    // reaches bit 63 makes the next word's first byte a trail byte.
    const uint64_t oddRunStarts = leading & ~EVEN & ~afterLead;
    const uint64_t evenRuns = oddRunStarts + leading;
    trailFirst_ = evenRuns < leading ? 1 : 0;
    return (EVEN ^ (evenRuns << 1)) & afterLead;
  }

 private:
  uint64_t trailFirst_ = 0;  // 1 when the next word begins with a trail byte
};

}  // namespace quillet
