// The rules by which a typed text becomes a count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// Only the first 31 bytes are read. Leading spaces and tabs are skipped, then
// an optional sign and the digits that follow, clamped to the 32-bit range;
// trailing spaces and tabs are skipped. Rejected (nullopt) when bytes remain,
// or when the number is 0 and its first byte is not '0' (so "", "+0", "-").
std::optional<int32_t> ParseCountText(std::string_view text);

// Decimal, '-' before a negative number, no '+', no leading zeros.
std::string FormatCountText(int32_t value);

}  // namespace quillet
