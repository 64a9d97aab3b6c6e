// The glossary's rule written plainly, for the fuzz target and the tests to hold the
// engine's search to: at each character start every pair is tried, the longest FROM (the
// first pair of that length) wins, its TO is written and the walk goes on after it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/code_page.h"
#include "reference_search.h"

namespace quillet::fuzz {

struct ReferencePair {
  std::string from;
  std::string to;
};

inline std::string ReferenceGlossaryLine(const std::vector<ReferencePair>& pairs,
                                         std::string_view line, const CodePage& page,
                                         bool ignoreCase) {
  std::string out;
  size_t pos = 0;
  while (pos < line.size()) {
    const ReferencePair* best = nullptr;
    for (const ReferencePair& pair : pairs) {
      if (pair.from.empty() || (best != nullptr && pair.from.size() <= best->from.size())) {
        continue;
      }
      if (StartsWithAt(line, pos, pair.from, ignoreCase, page)) best = &pair;
    }
    if (best != nullptr) {
      out += best->to;
      pos += best->from.size();
    } else {
      const size_t step = CharacterStep(line, pos, page);
      out.append(line.substr(pos, step));
      pos += step;
    }
  }
  return out;
}

// A whole text, each line (ending after each LF) with its own end kept: the line's text
// is its bytes before the LF and the CR before it, or, for a last line without LF, before
// a last CR.
inline std::string ReferenceGlossaryText(const std::vector<ReferencePair>& pairs,
                                         std::string_view text, const CodePage& page,
                                         bool ignoreCase) {
  std::string out;
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    const size_t lineSize = lf == std::string_view::npos ? text.size() : lf + 1;
    std::string_view content = text.substr(0, lineSize);
    if (!content.empty() && content.back() == '\n') content.remove_suffix(1);
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    out += ReferenceGlossaryLine(pairs, content, page, ignoreCase);
    out.append(text.substr(content.size(), lineSize - content.size()));
    text.remove_prefix(lineSize);
  }
  return out;
}

}  // namespace quillet::fuzz
