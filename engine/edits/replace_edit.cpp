#include "edits/replace_edit.h"

#include <cstring>
#include <type_traits>

#include "text/character_search.h"
#include "search/long_line_search.h"

namespace quillet {
namespace {

LetterCase LetterCaseOf(const ReplaceOption& option) {
  return option.ignoreCase ? LetterCase::Ignore : LetterCase::Exact;
}

// The matches of `scanner` in a block, each from a character start, replaced
// by `to`. In place (a replacement no longer than its match), the output
// never overtakes the bytes still to be searched and the block is written
// at once; otherwise the pieces are written as they come. FromBehind: the
// character starts are told by the bytes before a match (StartsKnownFromBehind).
// (One loop for each: 2 M fewer instructions on 16 MiB of GBK replace than a
// branch on each at every match.)
template <bool InPlace, bool FromBehind>
bool ReplaceMatches(char* data, size_t size, const WordScanner& scanner, size_t fromSize,
                    std::string_view to, const CharacterRule& characters, EditedOutput& out) {
  size_t written = 0;
  size_t copied = 0;
  size_t boundary = 0;  // a character start: the end of the last match
  MatchWalker matches(scanner, data, size);
  for (size_t match = matches.Next(boundary); match < size; match = matches.Next(boundary)) {
    const size_t start = FromBehind ? characters.StartAtOrAfterFromBehind(data, boundary, match)
                                    : characters.StartAtOrAfter(data, size, boundary, match);
    if (start != match) {  // `match` lies inside a character
      boundary = start;
      continue;
    }
    if (InPlace) {
      CopyForward(data + written, data + copied, match - copied);
      written += match - copied;
      PutPiece(data + written, to);
      written += to.size();
    } else if (!out.WriteRaw(data + copied, match - copied) || !out.WriteRaw(to.data(), to.size())) {
      return false;
    }
    copied = boundary = match + fromSize;
  }
  if (InPlace) {
    std::memmove(data + written, data + copied, size - copied);
    return out.WriteRaw(data, written + size - copied);
  }
  return out.WriteRaw(data + copied, size - copied);
}

}  // namespace

ReplaceEdit::ReplaceEdit(const ReplaceOption& option, const CodePage& codePage)
    : option_(option), characters_(codePage) {
  // The block form needs matches that cannot hold or make a line end.
  if (!option_.from.empty() && !HoldsLineEnd(option_.from) &&
      option_.to.find('\n') == std::string::npos) {
    scanner_.emplace(std::vector<std::string>{option_.from}, LetterCaseOf(option_), codePage);
  }
}

void ReplaceEdit::Apply(std::string& line, std::string& scratch) const {
  if (option_.from.empty()) return;
  ReplaceAll(line, option_.from, option_.to, characters_, scratch, LetterCaseOf(option_));
  line.swap(scratch);
}

// On a block whose lines are saved with the line ends they have (all CR LF,
// or each its own), the matches are replaced in place of the raw bytes. A
// line end cannot be part of a match (the searched text holds no CR or LF)
// and starts a character, so the character starts are those of each line.
bool ReplaceEdit::ApplyToBlock(char* data, size_t size, EditedOutput& out) const {
  if (!scanner_) return out.EachLine(data, size);
  int64_t lines = 0;
  if (out.KeepsLineEnds()) {
    lines = CountAllLineEnds(data, size);
  } else if (CountLineEnds(data, size, lines) != size) {
    return out.EachLine(data, size);
  }
  const std::string_view to = option_.to;
  const size_t fromSize = option_.from.size();
  const auto replace = [&](auto inPlace, auto fromBehind) {
    return ReplaceMatches<decltype(inPlace)::value, decltype(fromBehind)::value>(
        data, size, *scanner_, fromSize, to, characters_, out);
  };
  using Yes = std::true_type;
  using No = std::false_type;
  const bool inPlace = to.size() <= fromSize;
  const bool done = characters_.StartsKnownFromBehind()
                        ? (inPlace ? replace(Yes{}, Yes{}) : replace(No{}, Yes{}))
                        : (inPlace ? replace(Yes{}, No{}) : replace(No{}, No{}));
  if (!done) return false;
  out.CountLines(lines);
  return true;
}

bool ReplaceEdit::ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const {
  return ReplaceInLongLine(line, line.Size(), option_.from, option_.to, characters_, out, work,
                           LetterCaseOf(option_));
}

}  // namespace quillet
