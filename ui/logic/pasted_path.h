// Paths as users paste them: Explorer's "copy as path" puts the path in double quotes, and a
// path copied out of a text or a chat often brings spaces along. The dialog takes those off
// before it checks or opens anything.
#pragma once

#include <string>
#include <string_view>

namespace quillet::ui {

// `path` (UTF-8) without the spaces around it (ASCII spaces and tabs, and the ideographic
// space U+3000 that a Chinese input method types), then without one pair of double quotes
// that encloses all of it, then without the spaces that were inside the quotes. Anything
// else is left as it is: a lone quote, quotes in the middle, a second pair.
std::string PathAsPasted(std::string_view path);

}  // namespace quillet::ui
