#include "search/line_filter.h"

namespace quillet {

LineFilter::LineFilter(const FilterOption& option, const CodePage& codePage)
    : invert_(option.invert) {
  if (!option.regex) {
    words_.emplace(option.words, codePage, WordSearchMethod::Automatic,
                   option.ignoreCase ? LetterCase::Ignore : LetterCase::Exact);
    return;
  }
  for (const std::string& word : option.words) {
    RegexSearch::Compiled compiled = RegexSearch::Compile(word, codePage, option.ignoreCase);
    if (compiled.search) regexes_.push_back(std::move(*compiled.search));
  }
}

bool LineFilter::RegexMatches(std::string_view content) const {
  for (const RegexSearch& regex : regexes_) {
    if (regex.Find(content, 0, match_)) return true;
  }
  return false;
}

bool LineFilter::Keeps(std::string_view line) const {
  bool matches;
  if (words_) {
    matches = words_->Matches(line);
  } else {
    // The patterns see the line without its line end, so that $ matches before it.
    if (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    matches = RegexMatches(line);
  }
  return matches != invert_;
}

std::optional<LineFilter> LineFilterOf(const FilterOption& option, const CodePage& codePage) {
  if (!option.on) return std::nullopt;
  return std::make_optional<LineFilter>(option, codePage);
}

}  // namespace quillet
