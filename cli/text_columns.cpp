/*
 * Counts terminal columns of UTF-8 text one character at a time. CharacterAt decodes a lead byte
 * and its continuation bytes into a code point, and IsWide checks that code point against fixed
 * ranges. Utf8Columns adds 2 or 1 per character and steps ahead by the character's byte length, so
 * each malformed byte costs one column and never stops the count.
 */
#include "text_columns.h"

#include <cstdint>

namespace quillet::cli {
namespace {

bool IsWide(uint32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// The character at `at`: its columns and its length in bytes (a byte that
// starts no character counts as one column of one byte).
struct Character {
  size_t columns;
  size_t bytes;
};

Character CharacterAt(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || at + length > text.size()) return {1, 1};
  // The mask keeps the lead byte's payload bits (0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes). Example:
  // C3 A9 gives 3 << 6 | 0x29 = 0xE9, one column.
  uint32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return {1, 1};
    code = code << 6 | (next & 0x3F);
  }
  return {IsWide(code) ? 2u : 1u, length};
}

}  // namespace

size_t Utf8Columns(std::string_view text) {
  size_t columns = 0;
  for (size_t at = 0; at < text.size();) {
    const Character c = CharacterAt(text, at);
    columns += c.columns;
    at += c.bytes;
  }
  return columns;
}

}  // namespace quillet::cli
