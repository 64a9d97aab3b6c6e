// The one rule of well-formed UTF-8: which bytes start a character, how long it is, and
// what its second byte may be (no overlong forms, no surrogates, nothing past U+10FFFF).
#pragma once

#include <cstddef>
#include <string_view>

namespace quillet {

struct Utf8Lead {
  size_t length;        // 1 to 4; 0 for a byte that starts no character
  unsigned char low;    // the range of the second byte
  unsigned char high;
};

constexpr Utf8Lead Utf8LeadOf(unsigned char lead) {
  if (lead < 0x80) return {1, 0x80, 0xBF};
  if (lead < 0xC2) return {0, 0x80, 0xBF};
  if (lead < 0xE0) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead < 0xF0) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead < 0xF4) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0x80, 0xBF};
}

// The well-formed character at the start of `text`: its length, or 0 when the bytes
// there are no character; `cut` when they begin one that the end of `text` cuts off.
struct Utf8Step {
  size_t length;
  bool cut;
};

inline Utf8Step Utf8StepAt(std::string_view text) {
  if (text.empty()) return {0, false};
  const Utf8Lead lead = Utf8LeadOf(static_cast<unsigned char>(text[0]));
  if (lead.length == 0) return {0, false};
  const size_t present = lead.length < text.size() ? lead.length : text.size();
  for (size_t k = 1; k < present; ++k) {
    const auto byte = static_cast<unsigned char>(text[k]);
    const bool fits = k == 1 ? byte >= lead.low && byte <= lead.high : (byte & 0xC0) == 0x80;
    if (!fits) return {0, false};
  }
  if (present < lead.length) return {0, true};
  return {lead.length, false};
}

}  // namespace quillet
