#include "edits/keep_edit.h"

#include <memory>

#include "edits/cut_drivers.h"
#include "edits/line_cut.h"
#include "search/long_line_search.h"
#include "text/character_search.h"

namespace quillet {

template <typename MakeUnits>
void KeepEdit::ApplyWith(std::string& line, std::string& scratch, MakeUnits unitsOf) const {
  const bool hasTerminator = TerminatorOf(line) != Terminator::None;
  const std::string_view content = std::string_view(line).substr(0, line.size() - hasTerminator);
  const std::string_view end = std::string_view(line).substr(content.size());
  if (KeepLeavesWhole(option_, unitsOf(content), hasTerminator)) return;
  if (KeepTakesTail(option_) && !end.empty() && content.find(end) != std::string_view::npos) {
    // The other bytes of the terminator's kind leave the line first.
    ReplaceAll(content, end, {}, characters_, scratch);
    const char terminator = end[0];
    const LineCut cut = KeepCut(option_, unitsOf(scratch), hasTerminator);
    line.assign(PieceOf(scratch, cut.first)).append(PieceOf(scratch, cut.second));
    line.push_back(terminator);
    return;
  }
  CutInPlace(KeepCut(option_, unitsOf(content), hasTerminator), line, content.size());
}

void KeepEdit::Apply(std::string& line, std::string& scratch) const {
  if (CountsCharacters()) {
    return ApplyWith(line, scratch, [this](std::string_view text) { return CharacterUnits(text, characters_); });
  }
  ApplyWith(line, scratch, [](std::string_view text) { return ByteUnits(text); });
}

template <typename MakeUnits>
bool KeepEdit::BlockWith(char* data, size_t size, EditedOutput& out, MakeUnits unitsOf) const {
  // The counts are copied for the loop, which can then keep them at hand.
  const KeepOption option = option_;
  return EmitCuts(data, size, out, [option, unitsOf](std::string_view content) {
    const auto units = unitsOf(content);
    if (KeepLeavesWhole(option, units, true)) return LineCut::Whole();
    return KeepCut(option, units, true);
  });
}

// Each line ends in LF, its terminator, and its content holds no other LF (a
// CR in it is data, as the line's class is LF).
bool KeepEdit::ApplyToBlock(char* data, size_t size, EditedOutput& out) const {
  if (CountsCharacters()) {
    return BlockWith(data, size, out, [this](std::string_view text) { return CharacterUnits(text, characters_); });
  }
  return BlockWith(data, size, out, [](std::string_view text) { return ByteUnits(text); });
}

// The other CR or LF bytes of the terminator's kind leave the line first:
// when the line holds any, the line without them is written to a scratch
// file, from which the head and the tail are then copied.
bool KeepEdit::ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const {
  const uint64_t size = line.Size();
  char last = 0;
  if (size > 0 && !LastByteOf(line, last)) return false;
  const bool hasTerminator = size > 0 && (last == '\r' || last == '\n');
  const std::string_view end(&last, hasTerminator ? 1 : 0);
  const CharacterRule* characters = CountsCharacters() ? &characters_ : nullptr;
  const LongLineUnits content(line, size - end.size(), characters, work);
  const bool whole = KeepLeavesWhole(option_, content, hasTerminator);
  if (content.Failed()) return false;
  if (whole) return CopyCut(LineCut::Whole(), line, line, end, out, work);

  LongLine* kept = &line;
  uint64_t keptSize = content.Size();
  std::unique_ptr<ScratchLine> withoutEnds;
  bool holdsEnds = false;
  if (KeepTakesTail(option_) && hasTerminator &&
      !LineHoldsByte(line, content.Size(), last, work, holdsEnds)) {
    return false;
  }
  if (holdsEnds) {
    std::unique_ptr<ScratchFile> scratch = work.NewScratch();
    if (scratch == nullptr) return false;
    ScratchSink sink(*scratch, work);
    if (!ReplaceInLongLine(line, content.Size(), end, {}, characters_, sink, work)) return false;
    withoutEnds = std::make_unique<ScratchLine>(std::move(scratch), work);
    kept = withoutEnds.get();
    keptSize = withoutEnds->Size();
  }
  const LongLineUnits keptUnits(*kept, keptSize, characters, work);
  const LineCut cut = KeepCut(option_, keptUnits, hasTerminator);
  if (keptUnits.Failed()) return false;
  return CopyCut(cut, line, *kept, end, out, work);
}

}  // namespace quillet
