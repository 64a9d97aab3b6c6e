/*
 * Reads a count written as decimal text into an int32_t, clamping out-of-range values rather than
 * failing; FormatCountText writes one back.
 */
#include "quillet/integer_text.h"

#include <cstdint>

namespace quillet {
namespace {

constexpr size_t COUNT_TEXT_BYTES_READ = 31;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<int32_t> ParseCountText(std::string_view text) {
  // Only the first 31 bytes are judged; anything after them is ignored.
  text = text.substr(0, COUNT_TEXT_BYTES_READ);
  size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  const size_t first = pos;

  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // Accumulate with saturation so no digit string can overflow.
  int64_t magnitude = 0;
  constexpr int64_t LIMIT = int64_t{INT32_MAX} + 1;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    magnitude = magnitude * 10 + (text[pos] - '0');
    // Capping at 2^31 keeps the multiply from overflowing and still lets "-2147483648" reach
    // INT32_MIN exactly; "99999999999" ends as INT32_MAX.
    if (magnitude > LIMIT) magnitude = LIMIT;
    ++pos;
  }
  int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;

  // Zero counts only when the first non-blank byte is '0', so an empty, blank or sign-only text,
  // which also sums to 0, gives no value.
  if (value == 0 && (first >= text.size() || text[first] != '0')) return std::nullopt;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  if (pos != text.size()) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::string FormatCountText(int32_t value) { return std::to_string(value); }

}  // namespace quillet
