#include "search/line_filter.h"

#include <algorithm>
#include <cctype>

#include "text/character_rule.h"

namespace quillet {
namespace {

// Whether a match of `pattern` in a line alone shows at the same place in the block of
// lines around it: not when the pattern may look at what comes before or after the line
// or a match (^, $, \A, \z, \Z, \G, \K, \b, \B, \y, \Y, look-arounds, absence,
// conditions, callouts, inline options). In a block, a lone lead byte before an LF
// takes the LF as its trail byte, so the next line's ^ and \b would not see a line end
// before it; and a CR before the LF stands between $ and the line end. Looked for byte
// by byte, so a trail byte that equals a backslash, or an escaped ^ or $, only sends
// the pattern the slower way.
bool MatchesShowInBlocks(std::string_view pattern) {
  for (size_t k = 0; k < pattern.size(); ++k) {
    const char c = pattern[k];
    const char next = k + 1 < pattern.size() ? pattern[k + 1] : '\0';
    if (c == '$' || c == '^') return false;
    if (c == '\\' && next != '\0' && std::string_view("AzZGKbByY").find(next) != std::string_view::npos) {
      return false;
    }
    if (c == '(' && (next == '*' || next == '?')) {
      const char after = k + 2 < pattern.size() ? pattern[k + 2] : '\0';
      const char third = k + 3 < pattern.size() ? pattern[k + 3] : '\0';
      const bool namedGroup = next == '?' && after == '<' && third != '=' && third != '!';
      const bool plainGroup = next == '?' && after == ':';
      if (!namedGroup && !plainGroup) return false;
    }
  }
  return true;
}

// The branches of the top-level | of `pattern`, stepping whole characters (a trail byte
// may equal | or \\); the pattern whole when it has none, or when a branch could name
// a group of another (a back-reference or a call).
std::vector<std::string> TopLevelBranches(const std::string& pattern, const CodePage& codePage) {
  const CharacterRule characters(codePage);
  std::vector<std::string> branches(1);
  int depth = 0;
  bool inClass = false;
  for (size_t pos = 0; pos < pattern.size();) {
    const size_t length = characters.LengthWithin(pattern.data() + pos, pattern.size() - pos);
    const char c = length == 1 ? pattern[pos] : '\0';
    if (c == '\\' && pos + 1 < pattern.size()) {
      const char next = pattern[pos + 1];
      if ((next >= '0' && next <= '9') || next == 'k' || next == 'g') return {pattern};
      const size_t escaped =
          characters.LengthWithin(pattern.data() + pos + 1, pattern.size() - pos - 1);
      branches.back().append(pattern, pos, 1 + escaped);
      pos += 1 + escaped;
      continue;
    }
    if (inClass) {
      inClass = c != ']';
    } else if (c == '[') {
      inClass = true;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == '|' && depth == 0) {
      branches.emplace_back();
      pos += 1;
      continue;
    }
    branches.back().append(pattern, pos, length);
    pos += length;
  }
  return branches;
}

// Whether every match of `branch` is a run of ASCII characters (so that the same bytes
// match, at the same place, with every byte a character): ASCII bytes only, and nothing
// that could take a character of more bytes (., a class that begins with ^, an escape
// but \d or one of punctuation, which also keeps out \x and the octal escapes that
// could name a byte above 0x7F).
bool MatchesOnlyAscii(std::string_view branch) {
  for (size_t k = 0; k < branch.size(); ++k) {
    const auto c = static_cast<unsigned char>(branch[k]);
    if (c >= 0x80 || c == '.') return false;
    if (c == '[' && k + 1 < branch.size() && branch[k + 1] == '^') return false;
    if (c == '\\') {
      if (k + 1 == branch.size()) return false;
      const auto next = static_cast<unsigned char>(branch[++k]);
      if (next != 'd' && (next >= 0x80 || std::isalnum(next))) return false;
    }
  }
  return true;
}

}  // namespace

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
  if (option.words.size() != 1 || regexes_.size() != 1 || invert_ ||
      !MatchesShowInBlocks(option.words[0])) {
    return;
  }
  for (const std::string& branch : TopLevelBranches(option.words[0], codePage)) {
    RegexSearch::Compiled compiled =
        codePage.IsDoubleByte() && MatchesOnlyAscii(branch)
            ? RegexSearch::CompileBytesForLines(branch, option.ignoreCase)
            : RegexSearch::CompileForLines(branch, codePage, option.ignoreCase);
    if (!compiled.search) {  // a branch the library reads otherwise alone: the lines one by one
      lineBranches_.clear();
      prefilters_.clear();
      return;
    }
    lineBranches_.push_back(std::move(*compiled.search));
    prefilters_.push_back(BranchPrefilter::Of(branch, codePage, option.ignoreCase));
  }
  branchNext_.resize(lineBranches_.size());
}

void LineFilter::StartBlock() const {
  std::fill(branchNext_.begin(), branchNext_.end(), NOT_SEARCHED);
}

size_t LineFilter::NextInLines(const char* data, size_t size, size_t from) const {
  size_t first = size;
  for (size_t k = 0; k < lineBranches_.size(); ++k) {
    // A branch's last match before `from` is searched again from `from`; one at or after
    // it still stands (no match of that branch lies between).
    if (branchNext_[k] == NOT_SEARCHED || branchNext_[k] < from) {
      branchNext_[k] = prefilters_[k] ? prefilters_[k]->Find(data, size, from)
                                      : lineBranches_[k].FindInLines(data, size, from);
    }
    first = std::min(first, branchNext_[k]);
  }
  return first;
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
