// The delete edit: bytes removed at the start of each line and before its
// terminator.
#pragma once

#include "line_edit_rule.h"
#include "line_options.h"

namespace quillet {

class DeleteEdit : public LineEditRule {
 public:
  explicit DeleteEdit(const DeleteOption& option) : option_(option) {}
  void Apply(std::string& line, std::string& scratch) const override;
  bool ApplyToBlock(char* data, size_t size, EditedOutput& out) const override;
  bool ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const override;
  bool ChangesNothing() const override { return option_.headCount <= 0 && option_.tailCount <= 0; }

 private:
  DeleteOption option_;
};

}  // namespace quillet
