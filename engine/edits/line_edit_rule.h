// One line edit: its rule for one line, and beside it the same rule over a
// block of complete lines, which the run uses when this edit is the only one
// on, and over a line too long to hold in memory. All forms must give the
// same bytes; the differential check of the line loop, the whole-run fuzz
// target and the long-line tests hold them to that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "simd/byte_copy.h"
#include "simd/byte_scan.h"
#include "simd/simd_target.h"
#include "io/text_line_writer.h"
#include "quillet/line_options.h"
#include "run/long_line.h"

namespace quillet {

// Copies `piece` to `out` and returns the end of the copy.
inline char* PutPiece(char* out, std::string_view piece) {
  CopyForward(out, piece.data(), piece.size());
  return out + piece.size();
}

// Where a block form writes: the save file's writer, with the count of lines,
// and the line end each line is saved with: CR LF, or with each line's own
// end kept, the source's (CR LF or LF). The writing calls are inline, as
// block forms make one for each line.
class EditedOutput {
 public:
  EditedOutput(TextLineWriter& writer, LineEnd lineEnd)
      : writer_(writer), keepsLineEnds_(lineEnd == LineEnd::Keep) {}
  virtual ~EditedOutput() = default;

  // True when a line whose source ends in LF alone is saved with LF alone.
  bool KeepsLineEnds() const { return keepsLineEnds_; }

  // Bytes already in their saved form; lines counted apart.
  bool WriteRaw(const char* data, size_t size) { return writer_.WriteRaw(data, size); }
  void CountLines(int64_t lines) { count_ += lines; }

  // One edited line: three pieces without LF and `lineEnds` line ends, each
  // CR LF, or LF alone when `crLf` is false; counted.
  QUILLET_ALWAYS_INLINE bool Emit(std::string_view a, std::string_view b, std::string_view c,
                                  int lineEnds, bool crLf = true) {
    const size_t size =
        a.size() + b.size() + c.size() + (crLf ? 2 : 1) * static_cast<size_t>(lineEnds);
    char* out = writer_.Reserve(size);
    if (out == nullptr) {
      if (writer_.Failed()) return false;
      scratch_.assign(a).append(b).append(c).append(static_cast<size_t>(lineEnds), '\n');
      // The block form's caller sets the writer's line end again after the block.
      if (keepsLineEnds_) writer_.SetLineEnd(crLf ? LineEnd::CrLf : LineEnd::Lf);
      if (!writer_.Write(scratch_)) return false;
      ++count_;
      return true;
    }
    char* p = PutPiece(PutPiece(PutPiece(out, a), b), c);
    for (int k = 0; k < lineEnds; ++k) {  // without a branch on the line's end
      *p = '\r';
      p += crLf ? 1 : 0;
      *p++ = '\n';
    }
    writer_.Commit(size);
    ++count_;
    return true;
  }

  // The line-by-line form for a block the block form does not take.
  virtual bool EachLine(char* data, size_t size) = 0;

 protected:
  TextLineWriter& writer_;
  int64_t count_ = 0;

 private:
  bool keepsLineEnds_;
  std::string scratch_;
};

class LineEditRule {
 public:
  virtual ~LineEditRule() = default;

  // The rule for one line text, its terminator included (a line's last byte,
  // when it is CR or LF, is its terminator). `scratch` is a buffer to reuse.
  virtual void Apply(std::string& line, std::string& scratch) const = 0;

  // The rule over a block of complete lines: raw bytes as read, each line
  // ending in LF with or without a CR before it, saved with the line end
  // `out` asks for. Returns false after a failed write. May change the
  // block's bytes.
  virtual bool ApplyToBlock(char* data, size_t size, EditedOutput& out) const {
    return out.EachLine(data, size);
  }

  // The rule for a line too long to hold in memory: reads `line` by
  // position, as often as it needs, and sends the edited line to `out`.
  // False after a failure (recorded in `work`, or a failed write to `out`).
  virtual bool ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const = 0;

  // True when the edit leaves every line as it is, whatever the line.
  virtual bool ChangesNothing() const { return false; }
};

enum class Terminator { None, CR, LF };

inline Terminator TerminatorOf(std::string_view line) {
  if (line.empty()) return Terminator::None;
  if (line.back() == '\r') return Terminator::CR;
  if (line.back() == '\n') return Terminator::LF;
  return Terminator::None;
}

// Removes a line's terminator and returns it ("\r", "\n", or empty for class
// none). The last byte, when it is CR or LF, is always the terminator, even
// after a lone lead byte: the reader ends a line at every LF.
inline std::string_view TakeTerminator(std::string& line) {
  const Terminator terminator = TerminatorOf(line);
  if (terminator == Terminator::None) return {};
  line.pop_back();
  return terminator == Terminator::CR ? "\r" : "\n";
}

inline bool HoldsLineEnd(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// The line text of the raw line [start, lineEnd] (lineEnd holds its LF): a CR
// before the LF gives way to the LF, in place.
inline std::string_view LineTextOf(char* data, size_t start, size_t lineEnd) {
  if (lineEnd > start && data[lineEnd - 1] == '\r') {
    data[lineEnd - 1] = '\n';
    return std::string_view(data + start, lineEnd - start);
  }
  return std::string_view(data + start, lineEnd + 1 - start);
}

// Calls `edit(line, content)` for each line of a block of complete lines:
// its line text and the same without the final LF. Stops at the first false.
template <typename Edit>
bool ForEachLine(char* data, size_t size, Edit edit) {
  LineEndCursor cursor(data, size);
  size_t start = 0;
  for (size_t lf = cursor.Next(); lf < size; lf = cursor.Next()) {
    const std::string_view line = LineTextOf(data, start, lf);
    start = lf + 1;
    if (!edit(line, line.substr(0, line.size() - 1))) return false;
  }
  return true;
}

// Calls `edit(content, crLf)` for each line of a block of complete lines:
// the line's bytes before its CR LF or LF, and whether CR LF (or else LF
// alone) is saved after it, which `out` decides (KeepsLineEnds). The block
// is not changed. Stops at the first false.
template <bool KeepsLineEnds, typename Edit>
QUILLET_ALWAYS_INLINE bool ForEachContentWith(const char* data, size_t size, Edit& edit) {
  LineEndCursor cursor(data, size);
  size_t start = 0;
  for (size_t lf = cursor.Next(); lf < size; lf = cursor.Next()) {
    const bool sourceCrLf = lf > start && data[lf - 1] == '\r';
    const std::string_view content(data + start, lf - start - (sourceCrLf ? 1 : 0));
    start = lf + 1;
    if (!edit(content, !KeepsLineEnds || sourceCrLf)) return false;
  }
  return true;
}

template <typename Edit>
QUILLET_ALWAYS_INLINE bool ForEachContent(const char* data, size_t size, const EditedOutput& out,
                                          Edit edit) {
  if (out.KeepsLineEnds()) return ForEachContentWith<true>(data, size, edit);
  return ForEachContentWith<false>(data, size, edit);
}

}  // namespace quillet
