// The four line edits written step by step from their rules, with the
// character-stepping search, for the fuzz targets to hold the engine against.
// The delete and keep counts are taken as units: bytes, or with the switch
// to count characters, the characters of the text before the terminator
// (walked from its first byte, a lead byte in the last place alone) and the
// terminator as one more.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "quillet/code_page.h"
#include "quillet/line_options.h"
#include "reference_search.h"

namespace quillet::fuzz {

inline char TerminatorOf(const std::string& line) {
  if (!line.empty() && (line.back() == '\r' || line.back() == '\n')) return line.back();
  return 0;
}

// The line without its terminator: the last byte when it is CR or LF, even
// after a lone lead byte.
inline std::string Body(const std::string& line) {
  return TerminatorOf(line) ? line.substr(0, line.size() - 1) : line;
}

// The units of a text without a terminator.
inline std::vector<std::string> Units(const std::string& text, bool characters,
                                      const CodePage& codePage) {
  std::vector<std::string> units;
  for (size_t pos = 0; pos < text.size();) {
    const size_t step = characters ? std::min(CharacterStep(text, pos, codePage), text.size() - pos) : 1;
    units.push_back(text.substr(pos, step));
    pos += step;
  }
  return units;
}

// The units of a line, its terminator the last of them.
inline std::vector<std::string> LineUnits(const std::string& line, bool characters,
                                          const CodePage& codePage) {
  std::vector<std::string> units = Units(Body(line), characters, codePage);
  if (const char terminator = TerminatorOf(line)) units.emplace_back(1, terminator);
  return units;
}

inline int64_t Count(const std::vector<std::string>& units) { return static_cast<int64_t>(units.size()); }

inline std::string Join(const std::vector<std::string>& units, int64_t first, int64_t end) {
  std::string out;
  for (int64_t k = std::max<int64_t>(first, 0); k < std::min(end, Count(units)); ++k) {
    out += units[static_cast<size_t>(k)];
  }
  return out;
}

inline void ReferenceDelete(const LineOptions& s, bool characters, const CodePage& codePage,
                            std::string& line) {
  if (s.deletion.headCount > 0) {
    const std::vector<std::string> units = LineUnits(line, characters, codePage);
    line = s.deletion.headCount < Count(units) ? Join(units, s.deletion.headCount, Count(units)) : "";
  }
  if (s.deletion.tailCount > 0) {
    const std::vector<std::string> units = LineUnits(line, characters, codePage);
    if (s.deletion.tailCount >= Count(units)) {
      line.clear();
    } else if (const char terminator = TerminatorOf(line)) {
      line = Join(units, 0, Count(units) - 1 - s.deletion.tailCount) + terminator;
    } else {
      line = Join(units, 0, Count(units) - s.deletion.tailCount);
    }
  }
}

// Only for counts whose sum stays in the 32-bit range (see KeepSumInRange).
inline void ReferenceKeep(const LineOptions& s, bool characters, const CodePage& codePage,
                          std::string& line) {
  if (s.keep.headCount + s.keep.tailCount >= Count(LineUnits(line, characters, codePage)) - 1) return;
  if (s.keep.tailCount < 0) {
    line = Join(Units(Body(line), characters, codePage), 0, s.keep.headCount);
    return;
  }
  std::string tail;
  std::string rest = Body(line);
  if (const char terminator = TerminatorOf(line)) {
    rest = ReferenceReplaceAll(rest, std::string(1, terminator), "", codePage);
    tail += terminator;
  }
  const std::vector<std::string> units = Units(rest, characters, codePage);
  tail = Join(units, Count(units) - s.keep.tailCount, Count(units)) + tail;
  line = Join(units, 0, s.keep.headCount) + tail;
}

inline void ReferenceAdd(const LineOptions& s, const CodePage& codePage, std::string& line) {
  if (!s.add.head.empty()) line = s.add.head + line;
  if (s.add.tail.empty()) return;
  if (const char terminator = TerminatorOf(line)) {
    const std::string end(1, terminator);
    line = ReferenceReplaceAll(Body(line), end, s.add.tail, codePage) + s.add.tail + end;
  } else {
    line += s.add.tail;
  }
}

inline std::string ReferenceEditLine(const LineOptions& s, const MatchRules& rules,
                                     const CodePage& codePage, std::string line) {
  auto replace = [&] {
    if (s.replace.on) {
      line = ReferenceReplaceAll(line, s.replace.from, s.replace.to, codePage, rules.ignoreCase);
    }
  };
  auto remove = [&] {
    if (s.deletion.on) ReferenceDelete(s, rules.countCharacters, codePage, line);
  };
  if (s.filter.on) {
    remove();
    replace();
  } else {
    replace();
    remove();
  }
  if (s.keep.on) ReferenceKeep(s, rules.countCharacters, codePage, line);
  if (s.add.on) ReferenceAdd(s, codePage, line);
  return line;
}

// The keep threshold is a 32-bit sum; counts whose sum leaves that range have
// no defined result.
inline bool KeepSumInRange(const LineOptions& s) {
  const int64_t sum = int64_t{s.keep.headCount} + s.keep.tailCount;
  return sum >= INT32_MIN && sum <= INT32_MAX;
}

}  // namespace quillet::fuzz
