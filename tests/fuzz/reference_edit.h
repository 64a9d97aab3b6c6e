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
#include "quillet/modify_settings.h"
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

inline void ReferenceDelete(const ModifySettings& s, bool characters, const CodePage& codePage,
                            std::string& line) {
  if (s.deleteHeadCount > 0) {
    const std::vector<std::string> units = LineUnits(line, characters, codePage);
    line = s.deleteHeadCount < Count(units) ? Join(units, s.deleteHeadCount, Count(units)) : "";
  }
  if (s.deleteTailCount > 0) {
    const std::vector<std::string> units = LineUnits(line, characters, codePage);
    if (s.deleteTailCount >= Count(units)) {
      line.clear();
    } else if (const char terminator = TerminatorOf(line)) {
      line = Join(units, 0, Count(units) - 1 - s.deleteTailCount) + terminator;
    } else {
      line = Join(units, 0, Count(units) - s.deleteTailCount);
    }
  }
}

// Only for counts whose sum stays in the 32-bit range (see KeepSumInRange).
inline void ReferenceKeep(const ModifySettings& s, bool characters, const CodePage& codePage,
                          std::string& line) {
  if (s.keepHeadCount + s.keepTailCount >= Count(LineUnits(line, characters, codePage)) - 1) return;
  if (s.keepTailCount < 0) {
    line = Join(Units(Body(line), characters, codePage), 0, s.keepHeadCount);
    return;
  }
  std::string tail;
  std::string rest = Body(line);
  if (const char terminator = TerminatorOf(line)) {
    rest = ReferenceReplaceAll(rest, std::string(1, terminator), "", codePage);
    tail += terminator;
  }
  const std::vector<std::string> units = Units(rest, characters, codePage);
  tail = Join(units, Count(units) - s.keepTailCount, Count(units)) + tail;
  line = Join(units, 0, s.keepHeadCount) + tail;
}

inline void ReferenceAdd(const ModifySettings& s, const CodePage& codePage, std::string& line) {
  if (!s.addHead.empty()) line = s.addHead + line;
  if (s.addTail.empty()) return;
  if (const char terminator = TerminatorOf(line)) {
    const std::string end(1, terminator);
    line = ReferenceReplaceAll(Body(line), end, s.addTail, codePage) + s.addTail + end;
  } else {
    line += s.addTail;
  }
}

inline std::string ReferenceEditLine(const ModifySettings& s, const MatchRules& rules,
                                     const CodePage& codePage, std::string line) {
  auto replace = [&] {
    if (s.replaceEnabled == OPTION_ON) {
      line = ReferenceReplaceAll(line, s.replaceFrom, s.replaceTo, codePage, rules.ignoreCase);
    }
  };
  auto remove = [&] {
    if (s.deleteEnabled == OPTION_ON) ReferenceDelete(s, rules.countCharacters, codePage, line);
  };
  if (s.filterEnabled == OPTION_ON) {
    remove();
    replace();
  } else {
    replace();
    remove();
  }
  if (s.keepEnabled == OPTION_ON) ReferenceKeep(s, rules.countCharacters, codePage, line);
  if (s.addEnabled == OPTION_ON) ReferenceAdd(s, codePage, line);
  return line;
}

// The keep threshold is a 32-bit sum; counts whose sum leaves that range have
// no defined result.
inline bool KeepSumInRange(const ModifySettings& s) {
  const int64_t sum = int64_t{s.keepHeadCount} + s.keepTailCount;
  return sum >= INT32_MIN && sum <= INT32_MAX;
}

}  // namespace quillet::fuzz
