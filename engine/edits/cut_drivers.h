// The drivers of the count edits' cuts (edits/line_cut.h): each takes what an
// edit's rule leaves of a line and puts it out, for one line in memory, for
// a block of complete lines, and for a line read by position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "edits/line_cut.h"
#include "edits/line_edit_rule.h"
#include "run/long_line.h"
#include "text/character_rule.h"

namespace quillet {

// The rules give pieces within the text they were given.
inline std::string_view PieceOf(std::string_view text, const Piece& piece) {
  return std::string_view(text.data() + piece.begin, static_cast<size_t>(piece.size()));
}

// One line in memory, cut in place: `line` holds the content (its first
// `contentSize` bytes) and then the terminator, and the cut's pieces lie in
// that order within the content. A cut that leaves the line whole leaves it
// as it is. (In place, without a copy to a second buffer: the line forms of
// delete and keep run on every line a filter passes.)
inline void CutInPlace(const LineCut& cut, std::string& line, size_t contentSize) {
  if (cut.whole) return;
  if (!cut.terminator) line.resize(contentSize);
  const size_t firstEnd = static_cast<size_t>(cut.first.end);
  if (cut.second.size() > 0) {
    const size_t secondEnd = static_cast<size_t>(cut.second.end);
    line.erase(secondEnd, contentSize - secondEnd);
    line.erase(firstEnd, static_cast<size_t>(cut.second.begin) - firstEnd);
  } else {
    line.erase(firstEnd, contentSize - firstEnd);
  }
  line.erase(0, static_cast<size_t>(cut.first.begin));
}

// A block of complete lines, each ending in LF (its terminator, the content
// holding no other LF): `cutOf(content)` gives each line's cut. (A constant
// count of line ends in each call lets the compiler make Emit's copies for
// it: 2.5 M fewer instructions on 4 MiB of keep.)
template <typename CutOf>
bool EmitCuts(char* data, size_t size, EditedOutput& out, CutOf cutOf) {
  return ForEachContent(data, size, out, [&](std::string_view content, bool crLf)
                                            QUILLET_ALWAYS_INLINE_LAMBDA {
    const LineCut cut = cutOf(content);
    if (cut.whole) return out.Emit(content, {}, {}, 1, crLf);
    const std::string_view first = PieceOf(content, cut.first);
    const std::string_view second = PieceOf(content, cut.second);
    return cut.terminator ? out.Emit(first, second, {}, 1, crLf)
                          : out.Emit(first, second, {}, 0, crLf);
  });
}

// The same for cuts that never make a line longer than it was in the
// source, one piece and the terminator, or nothing (the line end written
// back is at most as long as the bytes cut away and the line's own line
// end): the block is rewritten in place and written at once.
template <bool KeepsLineEnds, typename CutOf>
QUILLET_ALWAYS_INLINE bool RewriteCutsWith(char* data, size_t size, EditedOutput& out,
                                           CutOf& cutOf) {
  LineEndCursor cursor(data, size);
  size_t start = 0;
  size_t written = 0;
  int64_t lines = 0;
  for (size_t lf = cursor.Next(); lf < size; lf = cursor.Next()) {
    const bool sourceCrLf = lf > start && data[lf - 1] == '\r';
    const size_t end = sourceCrLf ? lf - 1 : lf;
    const std::string_view content(data + start, end - start);
    const LineCut cut = cutOf(content);
    start = lf + 1;
    ++lines;
    const std::string_view kept = PieceOf(content, cut.first);
    CopyForward(data + written, kept.data(), kept.size());
    written += kept.size();
    if (!cut.terminator) continue;
    data[written] = '\r';  // kept, or overwritten by the LF alone
    written += !KeepsLineEnds || sourceCrLf ? 1 : 0;
    data[written++] = '\n';
  }
  out.CountLines(lines);
  return out.WriteRaw(data, written);
}

template <typename CutOf>
bool RewriteCuts(char* data, size_t size, EditedOutput& out, CutOf cutOf) {
  if (out.KeepsLineEnds()) return RewriteCutsWith<true>(data, size, out, cutOf);
  return RewriteCutsWith<false>(data, size, out, cutOf);
}

// A content read by position, [0, size) of `line`, counted in bytes or (with
// a character rule) in characters, walked a chunk at a time. A read failure
// is recorded in `work` and in Failed(); the answers after it mean nothing.
class LongLineUnits {
 public:
  LongLineUnits(LongLine& line, uint64_t size, const CharacterRule* characters,
                LongLineWork& work)
      : line_(line), size_(size), characters_(characters), work_(work) {}

  uint64_t Size() const { return size_; }
  Units First(uint64_t from, int64_t count) const;
  Units Last(uint64_t from, int64_t count) const;
  bool Failed() const { return failed_; }

 private:
  // Walks up to `count` characters from `from`: the bytes walked, and in
  // `taken` the characters.
  uint64_t Walk(uint64_t from, int64_t count, int64_t& taken) const;

  LongLine& line_;
  uint64_t size_;
  const CharacterRule* characters_;
  LongLineWork& work_;
  mutable bool failed_ = false;
};

// A line read by position: the cut's pieces of `text` (the whole of `line`
// when the cut leaves it whole), then `end` when the cut keeps it.
bool CopyCut(const LineCut& cut, LongLine& line, LongLine& text, std::string_view end,
             ByteSink& out, LongLineWork& work);

}  // namespace quillet
