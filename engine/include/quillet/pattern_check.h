// The check of a run's regular expressions and the replacements that name
// their groups, before anything is read or written.
#pragma once

#include <optional>
#include <string>

#include "quillet/code_page.h"
#include "quillet/line_options.h"

namespace quillet {

struct PatternProblem {
  std::string pattern;  // the pattern, or the replacement text, as given
  std::string reason;   // in English
};

// The first pattern or replacement of `options` that cannot be used, in the
// order filter words, then the replace steps; none when all can.
std::optional<PatternProblem> FindPatternProblem(const LineOptions& options,
                                                 const CodePage& codePage);

}  // namespace quillet
