// The line edits of a run (delete, replace, keep, add) in the order they run.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/character_search.h"
#include "quillet/code_page.h"
#include "edits/line_edit_rule.h"
#include "quillet/line_options.h"

namespace quillet {

// The edits that are on and change something, in their order: with the
// filter on, delete, replace, keep, add; otherwise replace, delete, keep, add.
// The replace steps after the first follow it, in their order.
std::vector<std::unique_ptr<LineEditRule>> EditsInOrder(const LineOptions& options,
                                                        const CodePage& codePage);

// Applies the edits to lines, reusing its buffers: Apply returns a view that
// stays valid until the next call to Apply or until the editor goes.
class LineEditor {
 public:
  LineEditor(const LineOptions& options, const CodePage& codePage);

  // True when no edit changes anything, so every line passes unchanged.
  bool IsIdentity() const { return edits_.empty(); }
  // The edit when exactly one is on and changes something; null otherwise.
  const LineEditRule* OnlyEdit() const { return edits_.size() == 1 ? edits_.front().get() : nullptr; }

  std::string_view Apply(std::string_view line);

  // The edits that change something, in their order.
  const std::vector<std::unique_ptr<LineEditRule>>& edits() const { return edits_; }

 private:
  std::vector<std::unique_ptr<LineEditRule>> edits_;
  std::string line_;
  std::string scratch_;
};

// One line (terminator included) through the edits; a line's last byte, when
// it is CR or LF, is its terminator. Never fails; the result may be empty.
std::string EditLine(const LineOptions& options, const CodePage& codePage, std::string_view line);
}  // namespace quillet
