/*
 * Converts paths between UTF-8 and UTF-16. PathToUtf16 rejects any malformed, overlong, cut or
 * out-of-range sequence, but lets through a lone surrogate written in three bytes. PathFromUtf16
 * joins each valid surrogate pair into one code point and writes a lone surrogate as three bytes,
 * so such paths survive the trip both ways.
 */
#include "quillet/path_text.h"

#include <cstdint>

namespace quillet {
namespace {

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, uint32_t code) {
  if (code < 0x10000) {
    out += static_cast<char16_t>(code);
    return;
  }
  // Subtracting 0x10000 leaves 20 bits: the top ten go in the high surrogate, the low ten in the
  // low one.
  code -= 0x10000;
  out += static_cast<char16_t>(0xD800 | (code >> 10));
  out += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
}

}  // namespace

std::optional<std::u16string> PathToUtf16(std::string_view path) {
  std::u16string out;
  out.reserve(path.size());
  bool lastWasHighSurrogate = false;
  for (size_t i = 0; i < path.size();) {
    const auto lead = static_cast<unsigned char>(path[i]);
    size_t length = 0;
    uint32_t code = 0;
    uint32_t smallest = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
      smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
      smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
      smallest = 0x10000;
    } else {
      return std::nullopt;
    }
    // A sequence cut off by the end of the path fails rather than reading past it.
    if (path.size() - i < length) return std::nullopt;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(path[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    // smallest rejects overlong forms that the lead ranges let through, such as E0 80 80 for 0;
    // the upper bound rejects F4 90 and above. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    if (code < smallest || code > 0x10FFFF) return std::nullopt;
    // A low surrogate right after a high one would read as the pair's
    // character, which has its own four-byte spelling.
    if (lastWasHighSurrogate && IsLowSurrogate(code)) return std::nullopt;
    lastWasHighSurrogate = IsHighSurrogate(code);
    AppendUtf16(out, code);
    i += length;
  }
  return out;
}

std::string PathFromUtf16(std::u16string_view path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    const uint32_t unit = path[i];
    if (IsHighSurrogate(unit) && i + 1 < path.size() && IsLowSurrogate(path[i + 1])) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four bytes.
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (path[i + 1] - 0xDC00));
      ++i;
    } else {
      // A lone surrogate, or a high one at the very end, goes out on its own as three bytes.
      AppendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace quillet
