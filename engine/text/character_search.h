// Searches that start a match only where a character of the code page starts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/case_fold.h"
#include "quillet/code_page.h"

namespace quillet {

// Replaces every match of `from` in `text` by `to`, searching left to right
// from character starts only (a double-byte character, and a four-byte one in
// GB18030, is one step); the search resumes right after each match, so
// inserted text is never searched again.
// An empty `from` leaves the text unchanged. Writes the result to `out`.
// Ignoring case, the letters of `from` that start a character match either
// case in the text; `to` is inserted as it is.
void ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                const CodePage& codePage, std::string& out,
                LetterCase letterCase = LetterCase::Exact);

}  // namespace quillet
