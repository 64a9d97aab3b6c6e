// The UTF-16 bytes of a text given as code units (surrogates written as they are),
// little-endian or big-endian, for building UTF-16 sources in tests.
#pragma once

#include <string>
#include <string_view>

namespace quillet::testing {

inline std::string Utf16(std::u16string_view units, bool little = true) {
  std::string out;
  for (const char16_t unit : units) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    out += little ? low : high;
    out += little ? high : low;
  }
  return out;
}

}  // namespace quillet::testing
