// The keep edit: only bytes, or characters of the code page, at the start of
// each line and before its terminator are kept. Its rule is KeepLeavesWhole
// and KeepCut (edits/line_cut.h); the forms here drive it.
#pragma once

#include "edits/line_edit_rule.h"
#include "quillet/code_page.h"
#include "quillet/line_options.h"
#include "text/character_rule.h"

namespace quillet {

class KeepEdit : public LineEditRule {
 public:
  KeepEdit(const KeepOption& option, const CodePage& codePage)
      : option_(option), characters_(codePage) {}
  void Apply(std::string& line, std::string& scratch) const override;
  bool ApplyToBlock(char* data, size_t size, EditedOutput& out) const override;
  bool ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const override;

 private:
  bool CountsCharacters() const { return option_.countCharacters && characters_.MultiByte(); }
  // The forms for units of one kind: `unitsOf(text)` counts a text in them.
  template <typename MakeUnits>
  void ApplyWith(std::string& line, std::string& scratch, MakeUnits unitsOf) const;
  template <typename MakeUnits>
  bool BlockWith(char* data, size_t size, EditedOutput& out, MakeUnits unitsOf) const;

  KeepOption option_;
  CharacterRule characters_;
};

}  // namespace quillet
