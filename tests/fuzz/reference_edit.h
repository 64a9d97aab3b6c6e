// The four line edits written step by step from their rules, with the
// character-stepping search, for the fuzz targets to hold the engine against.
#pragma once

#include <cstdint>
#include <string>

#include "code_page.h"
#include "modify_settings.h"
#include "reference_search.h"

namespace quillet::fuzz {

inline char TerminatorOf(const std::string& line) {
  if (!line.empty() && (line.back() == '\r' || line.back() == '\n')) return line.back();
  return 0;
}

inline int64_t Length(const std::string& line) { return static_cast<int64_t>(line.size()); }

inline std::string LastBytes(const std::string& line, int64_t count) {
  return count >= Length(line) ? line : line.substr(line.size() - static_cast<size_t>(count));
}

inline void ReferenceDelete(const ModifySettings& s, std::string& line) {
  if (s.deleteHeadCount > 0) {
    if (s.deleteHeadCount < Length(line)) {
      line = line.substr(static_cast<size_t>(s.deleteHeadCount));
    } else {
      line.clear();
    }
  }
  if (s.deleteTailCount > 0) {
    if (s.deleteTailCount >= Length(line)) {
      line.clear();
    } else if (const char terminator = TerminatorOf(line)) {
      line = line.substr(0, line.size() - 1 - static_cast<size_t>(s.deleteTailCount)) + terminator;
    } else {
      line = line.substr(0, line.size() - static_cast<size_t>(s.deleteTailCount));
    }
  }
}

// The line without its terminator: the last byte when it is CR or LF, even
// after a lone lead byte.
inline std::string Body(const std::string& line) {
  return TerminatorOf(line) ? line.substr(0, line.size() - 1) : line;
}

// Only for counts whose sum stays in the 32-bit range (see KeepSumInRange).
inline void ReferenceKeep(const ModifySettings& s, const CodePage& codePage, std::string& line) {
  if (s.keepTailCount < 0) {
    line = Body(line).substr(0, s.keepHeadCount > 0 ? static_cast<size_t>(s.keepHeadCount) : 0);
    return;
  }
  if (s.keepHeadCount + s.keepTailCount >= static_cast<int32_t>(line.size()) - 1) return;
  std::string head, tail;
  if (const char terminator = TerminatorOf(line)) {
    line = ReferenceReplaceAll(Body(line), std::string(1, terminator), "", codePage);
    tail = LastBytes(line, s.keepTailCount) + terminator;
  } else {
    tail = LastBytes(line, s.keepTailCount);
  }
  if (s.keepHeadCount > 0) head = line.substr(0, static_cast<size_t>(s.keepHeadCount));
  line = head + tail;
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

inline std::string ReferenceEditLine(const ModifySettings& s, const CodePage& codePage,
                              std::string line) {
  auto replace = [&] {
    if (s.replaceEnabled == OPTION_ON) {
      line = ReferenceReplaceAll(line, s.replaceFrom, s.replaceTo, codePage);
    }
  };
  auto remove = [&] {
    if (s.deleteEnabled == OPTION_ON) ReferenceDelete(s, line);
  };
  if (s.filterEnabled == OPTION_ON) {
    remove();
    replace();
  } else {
    replace();
    remove();
  }
  if (s.keepEnabled == OPTION_ON) ReferenceKeep(s, codePage, line);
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
