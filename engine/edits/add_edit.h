// The add edit: a text in front of each line and another before its
// terminator.
#pragma once

#include "quillet/code_page.h"
#include "edits/line_edit_rule.h"
#include "quillet/line_options.h"
#include "text/character_rule.h"

namespace quillet {

class AddEdit : public LineEditRule {
 public:
  AddEdit(const AddOption& option, const CodePage& codePage) : option_(option), characters_(codePage) {}
  void Apply(std::string& line, std::string& scratch) const override;
  bool ApplyToBlock(char* data, size_t size, EditedOutput& out) const override;
  bool ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const override;
  bool ChangesNothing() const override { return option_.head.empty() && option_.tail.empty(); }

 private:
  AddOption option_;
  CharacterRule characters_;
};

}  // namespace quillet
