/*
 * Checks, before a run starts, each regular expression its options will use: each pattern is
 * compiled and each replacement text is parsed against its compiled pattern. The first problem
 * found is returned with the text at fault and the reason the library or the parser gave.
 */
#include "quillet/pattern_check.h"

#include "search/regex_search.h"

namespace quillet {
namespace {

std::optional<PatternProblem> ProblemOf(const std::string& from, const std::string* to,
                                        bool ignoreCase, const CodePage& codePage) {
  RegexSearch::Compiled compiled = RegexSearch::Compile(from, codePage, ignoreCase);
  if (!compiled.search) return PatternProblem{from, compiled.error};
  if (to == nullptr) return std::nullopt;
  // The replacement is parsed against the compiled search because its group references ($1,
  // ${name}) are checked against that pattern's groups.
  RegexReplacement::Parsed parsed = RegexReplacement::Parse(*to, *compiled.search, codePage);
  if (!parsed.replacement) return PatternProblem{*to, parsed.error};
  return std::nullopt;
}

}  // namespace

std::optional<PatternProblem> FindPatternProblem(const LineOptions& options,
                                                 const CodePage& codePage) {
  if (options.filter.on && options.filter.regex) {
    for (const std::string& word : options.filter.words) {
      if (auto problem = ProblemOf(word, nullptr, options.filter.ignoreCase, codePage)) {
        return problem;
      }
    }
  }
  const ReplaceOption& replace = options.replace;
  if (!replace.on) return std::nullopt;
  if (replace.regex) {
    if (auto problem = ProblemOf(replace.from, &replace.to, replace.ignoreCase, codePage)) {
      return problem;
    }
  }
  // The further steps are checked whether or not the first replacement is a regular expression,
  // and each regex step takes the replace option's case setting.
  for (const ReplaceStep& step : replace.then) {
    if (step.kind != ReplaceKind::Regex) continue;
    if (auto problem = ProblemOf(step.from, &step.to, replace.ignoreCase, codePage)) {
      return problem;
    }
  }
  return std::nullopt;
}

}  // namespace quillet
