// The integer rules on arbitrary texts. The input is the text.
//
// Properties: the parser accepts and rejects exactly as a reference written
// step by step from the rules (reading the digits as a string, so no overflow
// can hide), and every accepted count formats and parses back to itself.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "quillet/integer_text.h"

namespace {

constexpr size_t BYTES_SEEN = 31;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Compares two digit strings without leading zeros as numbers.
bool Exceeds(const std::string& digits, const std::string& limit) {
  return digits.size() != limit.size() ? digits.size() > limit.size() : digits > limit;
}

std::optional<int32_t> ReferenceParse(std::string_view whole) {
  const std::string text(whole.substr(0, BYTES_SEEN));
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const size_t first = i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;
  while (i < text.size() && IsDigit(text[i])) digits += text[i++];
  digits.erase(0, digits.find_first_not_of('0'));

  int64_t number = 0;
  if (!negative && Exceeds(digits, "2147483647")) {
    number = INT32_MAX;
  } else if (negative && Exceeds(digits, "2147483648")) {
    number = INT32_MIN;
  } else if (!digits.empty()) {
    number = std::stoll(digits) * (negative ? -1 : 1);
  }

  if (number == 0 && (first == text.size() || text[first] != '0')) return std::nullopt;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i != text.size()) return std::nullopt;
  return static_cast<int32_t>(number);
}

bool IsPlainDecimal(const std::string& text) {
  const size_t digits = text.size() > 0 && text[0] == '-' ? 1 : 0;
  if (digits == text.size()) return false;
  for (size_t i = digits; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
  }
  return text[digits] != '0' || text == "0";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<int32_t> parsed = quillet::ParseCountText(text);
  FUZZ_CHECK(parsed == ReferenceParse(text));
  if (parsed) {
    const std::string shown = quillet::FormatCountText(*parsed);
    FUZZ_CHECK(IsPlainDecimal(shown));
    FUZZ_CHECK(quillet::ParseCountText(shown) == parsed);
  }
  return 0;
}
