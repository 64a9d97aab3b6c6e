/*
 * Drives the delete rule, DeleteCut, for a line in memory, for a block of LF-ended lines, and for
 * a line read by position. Each form takes the content as the line less a one-byte terminator. It
 * counts that content in characters when the option asks for characters and the rule is
 * multi-byte, and otherwise in bytes, and then puts out the cut.
 */
#include "edits/delete_edit.h"

#include <string_view>

#include "edits/cut_drivers.h"
#include "edits/line_cut.h"

namespace quillet {

void DeleteEdit::Apply(std::string& line, std::string&) const {
  const bool hasTerminator = TerminatorOf(line) != Terminator::None;
  // The flag is subtracted as 0 or 1: the terminator is one byte.
  const std::string_view content = std::string_view(line).substr(0, line.size() - hasTerminator);
  const LineCut cut = CountsCharacters()
                          ? DeleteCut(option_, CharacterUnits(content, characters_), hasTerminator)
                          : DeleteCut(option_, ByteUnits(content), hasTerminator);
  CutInPlace(cut, line, content.size());
}

// A delete never makes a line longer: the block is rewritten in place.
bool DeleteEdit::ApplyToBlock(char* data, size_t size, EditedOutput& out) const {
  // The counts are copied for the loop, which can then keep them at hand.
  const DeleteOption option = option_;
  if (CountsCharacters()) {
    return RewriteCuts(data, size, out, [this, option](std::string_view content) {
      // Every line of a block ends in LF, so each line has a terminator.
      return DeleteCut(option, CharacterUnits(content, characters_), true);
    });
  }
  // Byte counts go through DeleteBytesCut, whose counts are fixed once for the whole block.
  const DeleteBytesCut cut(option);
  return RewriteCuts(data, size, out, [cut](std::string_view content) {
    return cut.Of(content.size(), true);
  });
}

bool DeleteEdit::ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const {
  const uint64_t size = line.Size();
  char last = 0;
  // An empty line has no last byte, so `last` stays 0 and no terminator is found.
  if (size > 0 && !LastByteOf(line, last)) return false;
  const bool hasTerminator = size > 0 && (last == '\r' || last == '\n');
  const LongLineUnits content(line, size - hasTerminator,
                              CountsCharacters() ? &characters_ : nullptr, work);
  const LineCut cut = DeleteCut(option_, content, hasTerminator);
  // After a failed read the cut means nothing, so nothing is copied.
  if (content.Failed()) return false;
  // The one byte `last` is written back only when the cut keeps the terminator.
  return CopyCut(cut, line, line, std::string_view(&last, 1), out, work);
}

}  // namespace quillet
