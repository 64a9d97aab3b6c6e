// What the first bytes of a text tell of its encoding: a byte-order mark, and without
// one, whether the bytes are UTF-8 holding characters beyond ASCII, or look like UTF-16
// (many zero bytes on one side of each pair).
#pragma once

#include <cstddef>
#include <string_view>

namespace quillet {

enum class TextMark { None, Utf8, Utf16Le, Utf16Be };

struct FoundMark {
  TextMark mark = TextMark::None;
  size_t length = 0;  // its bytes: 3 for UTF-8, 2 for UTF-16, 0 for none
};

FoundMark FindTextMark(std::string_view start);

struct TextSigns {
  bool utf8 = false;           // well-formed UTF-8
  bool beyondAscii = false;    // and holds a character of two bytes or more
  bool looksUtf16Le = false;   // many zero bytes at odd offsets, few at even ones
  bool looksUtf16Be = false;   // the other way round
};

// `prefix` is the text's start, or all of it when `complete`; a character cut by the end
// of an incomplete prefix is not held against UTF-8.
TextSigns ReadTextSigns(std::string_view prefix, bool complete);

}  // namespace quillet
