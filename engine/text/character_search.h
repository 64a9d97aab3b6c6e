// Searches that start a match only where a character of the code page starts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "quillet/code_page.h"
#include "text/case_fold.h"
#include "text/character_rule.h"

namespace quillet {

// Replaces every match of `from` in `text` by `to`, searching left to right
// from character starts only (a double-byte character, and a four-byte one in
// GB18030, is one step); the search resumes right after each match, so
// inserted text is never searched again.
// An empty `from` leaves the text unchanged. Writes the result to `out`.
// Ignoring case, the letters of `from` that start a character match either
// case in the text; `to` is inserted as it is.
void ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                const CharacterRule& characters, std::string& out,
                LetterCase letterCase = LetterCase::Exact);

// The position of the first match of `needle` in `haystack` at or after
// `from` that starts on a character boundary, where boundaries are counted
// by walking from `from` (itself a character start); npos when there is none.
// An empty needle matches at `from` when haystack has a byte there.
size_t FindAtCharacterStart(std::string_view haystack, std::string_view needle,
                            size_t from, const CharacterRule& characters);
// The same for a one-off search: quillet/code_page.h.

}  // namespace quillet
