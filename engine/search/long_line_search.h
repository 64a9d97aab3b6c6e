// The replace edit's search and the word filter's, over a long line read a
// chunk at a time. Each chunk is searched together with the few bytes before
// it that could still start a match, cut where a character ends, so that the
// results are those of the same search over the whole line in memory.
#pragma once

#include <cstdint>
#include <string_view>

#include "run/long_line.h"
#include "search/word_search.h"
#include "text/case_fold.h"
#include "text/character_rule.h"

namespace quillet {

// Sends the first `size` bytes of `line` to `out` with every match of `from`
// (not empty) replaced by `to`, as ReplaceAll does in memory, also ignoring
// letter case.
bool ReplaceInLongLine(LongLine& line, uint64_t size, std::string_view from, std::string_view to,
                       const CharacterRule& characters, ByteSink& out, LongLineWork& work,
                       LetterCase letterCase = LetterCase::Exact);

// Whether `search` finds one of its words in `line` (in `found`), as
// search.Find does over the whole line in memory; `longest` is the length of
// its longest word. False on a read failure.
bool LongLineHoldsWord(LongLine& line, const WordSearch& search, size_t longest,
                       const CharacterRule& characters, LongLineWork& work, bool& found);

}  // namespace quillet
