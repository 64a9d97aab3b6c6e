// The keep edit: only bytes, or characters of the code page, at the start of
// each line and before its terminator are kept.
#pragma once

#include "text/character_count.h"
#include "quillet/code_page.h"
#include "edits/line_edit_rule.h"
#include "quillet/line_options.h"

namespace quillet {

class KeepEdit : public LineEditRule {
 public:
  KeepEdit(const KeepOption& option, const CodePage& codePage)
      : option_(option), codePage_(codePage), counter_(codePage) {}
  void Apply(std::string& line, std::string& scratch) const override;
  bool ApplyToBlock(char* data, size_t size, EditedOutput& out) const override;
  bool ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const override;

 private:
  bool CountsCharacters() const { return option_.countCharacters && codePage_.IsDoubleByte(); }
  void ApplyToCharacters(std::string& line, std::string& scratch) const;
  bool CharactersToBlock(char* data, size_t size, EditedOutput& out) const;

  KeepOption option_;
  CodePage codePage_;
  CharacterCounter counter_;
};

}  // namespace quillet
