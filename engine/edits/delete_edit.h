// The delete edit: bytes, or characters of the code page, removed at the
// start of each line and before its terminator. Its rule is DeleteCut
// (edits/line_cut.h); the forms here drive it.
#pragma once

#include "edits/line_edit_rule.h"
#include "quillet/code_page.h"
#include "quillet/line_options.h"
#include "text/character_rule.h"

namespace quillet {

class DeleteEdit : public LineEditRule {
 public:
  DeleteEdit(const DeleteOption& option, const CodePage& codePage)
      : option_(option), characters_(codePage) {}
  void Apply(std::string& line, std::string& scratch) const override;
  bool ApplyToBlock(char* data, size_t size, EditedOutput& out) const override;
  bool ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const override;
  bool ChangesNothing() const override { return option_.headCount <= 0 && option_.tailCount <= 0; }

 private:
  bool CountsCharacters() const { return option_.countCharacters && characters_.MultiByte(); }

  DeleteOption option_;
  CharacterRule characters_;
};

}  // namespace quillet
