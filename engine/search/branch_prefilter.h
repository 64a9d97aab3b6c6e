// A quick search for the lines that may hold a match of one branch of a regular
// expression, so that the expression itself runs only on those lines: the bytes of a text
// that every match of the branch contains, or, for a branch that matches a fixed number
// of ASCII bytes from known sets (as [0-9]{3}:[0-9]{2}), the byte of one fixed place
// looked up with memchr and the other places checked around it.
//
// Its finds are only candidates: they are looked for byte by byte, so one may begin on a
// trail byte or lie where the branch does not match; the caller asks the expression
// about each line it points to. What it must never do is pass over a match.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/code_page.h"

namespace quillet {

class BranchPrefilter {
 public:
  // None when the branch has neither a text that every match holds nor a fixed shape
  // (or when ignoring case takes away the text).
  static std::optional<BranchPrefilter> Of(std::string_view branch, const CodePage& codePage,
                                           bool ignoreCase);

  // A position at or after `from` in [data, data + size) such that no match of the
  // branch that starts at or after `from` lies in a line before the position's line;
  // `size` when the branch has no match there.
  size_t Find(const char* data, size_t size, size_t from) const;

  // For tests: the text every match holds (empty when the shape is used).
  const std::string& Required() const { return required_; }

 private:
  using ByteSet = std::array<bool, 256>;
  std::string required_;
  std::vector<ByteSet> shape_;  // with no text: each place's bytes
  size_t anchor_ = 0;           // a place of the shape that takes one byte only
};

}  // namespace quillet
