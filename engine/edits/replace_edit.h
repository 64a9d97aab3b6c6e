// The replace edit: every match of a text, from a character start, replaced
// by another; the search goes on after the inserted text.
#pragma once

#include <optional>

#include "quillet/code_page.h"
#include "edits/line_edit_rule.h"
#include "quillet/line_options.h"
#include "search/word_scanner.h"
#include "text/character_rule.h"

namespace quillet {

class ReplaceEdit : public LineEditRule {
 public:
  ReplaceEdit(const ReplaceOption& option, const CodePage& codePage);
  void Apply(std::string& line, std::string& scratch) const override;
  bool ApplyToBlock(char* data, size_t size, EditedOutput& out) const override;
  bool ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const override;
  bool ChangesNothing() const override { return option_.from.empty(); }

 private:
  ReplaceOption option_;
  CharacterRule characters_;
  std::optional<WordScanner> scanner_;  // for the block form
};

}  // namespace quillet
