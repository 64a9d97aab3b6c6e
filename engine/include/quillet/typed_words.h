// The words of a filter typed as one text, as the dialog's field and one -f
// of the command line take them: ";;" between words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quillet/code_page.h"

namespace quillet {

constexpr std::string_view FILTER_WORD_SEPARATOR = ";;";

// Cuts `typed` into words at ";;" from the left; the cutting stops at a
// separator that stands at the very start of what is left, which then forms
// the last word with everything after it. A separator is looked for at
// character starts only. Always at least one word (the empty text is one
// empty word).
std::vector<std::string> SplitFilterWords(std::string_view typed, const CodePage& codePage);

}  // namespace quillet
