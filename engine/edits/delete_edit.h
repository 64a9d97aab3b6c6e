// The delete edit: bytes, or characters of the code page, removed at the
// start of each line and before its terminator.
#pragma once

#include "text/character_count.h"
#include "quillet/code_page.h"
#include "edits/line_edit_rule.h"
#include "quillet/line_options.h"

namespace quillet {

class DeleteEdit : public LineEditRule {
 public:
  DeleteEdit(const DeleteOption& option, const CodePage& codePage)
      : option_(option), codePage_(codePage), counter_(codePage) {}
  void Apply(std::string& line, std::string& scratch) const override;
  bool ApplyToBlock(char* data, size_t size, EditedOutput& out) const override;
  bool ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const override;
  bool ChangesNothing() const override { return option_.headCount <= 0 && option_.tailCount <= 0; }

 private:
  bool CountsCharacters() const { return option_.countCharacters && codePage_.IsDoubleByte(); }
  void ApplyToCharacters(std::string& line) const;
  bool CharactersToBlock(char* data, size_t size, EditedOutput& out) const;

  DeleteOption option_;
  CodePage codePage_;
  CharacterCounter counter_;
};

}  // namespace quillet
