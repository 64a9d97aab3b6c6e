// EditLine on arbitrary settings and lines. Input: code page, the five flags,
// the four counts, the four texts, then the line.
//
// Properties: with every option off (any flag but 1) the line comes back
// unchanged; the result equals a reference that applies the rules one by one
// with a character-stepping search; a LineEditor reused over several lines
// gives every line the result a fresh EditLine gives.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "line_edit.h"
#include "modify_settings.h"
#include "reference_search.h"

namespace {

using quillet::CodePage;
using quillet::ModifySettings;
using quillet::OPTION_ON;
using quillet::fuzz::FuzzInput;
using quillet::fuzz::ReferenceReplaceAll;

char TerminatorOf(const std::string& line) {
  if (!line.empty() && (line.back() == '\r' || line.back() == '\n')) return line.back();
  return 0;
}

int64_t Length(const std::string& line) { return static_cast<int64_t>(line.size()); }

std::string LastBytes(const std::string& line, int64_t count) {
  return count >= Length(line) ? line : line.substr(line.size() - static_cast<size_t>(count));
}

void ReferenceDelete(const ModifySettings& s, std::string& line) {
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

void ReferenceKeep(const ModifySettings& s, const CodePage& codePage, std::string& line) {
  if (s.keepHeadCount + s.keepTailCount >= static_cast<int32_t>(line.size()) - 1) return;
  std::string head, tail;
  if (s.keepTailCount >= 0) {
    if (const char terminator = TerminatorOf(line)) {
      line = ReferenceReplaceAll(line, std::string(1, terminator), "", codePage);
      tail = LastBytes(line, s.keepTailCount) + terminator;
    } else {
      tail = LastBytes(line, s.keepTailCount);
    }
  }
  if (s.keepHeadCount > 0) head = line.substr(0, static_cast<size_t>(s.keepHeadCount));
  line = head + tail;
}

void ReferenceAdd(const ModifySettings& s, const CodePage& codePage, std::string& line) {
  if (!s.addHead.empty()) line = s.addHead + line;
  if (s.addTail.empty()) return;
  if (const char terminator = TerminatorOf(line)) {
    const std::string end(1, terminator);
    line = ReferenceReplaceAll(line, end, s.addTail, codePage) + end;
  } else {
    line += s.addTail;
  }
}

std::string ReferenceEditLine(const ModifySettings& s, const CodePage& codePage,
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

int32_t Off(int32_t flag) { return flag == OPTION_ON ? 0 : flag; }

// The keep threshold is a 32-bit sum; counts whose sum leaves that range have
// no defined result.
bool KeepSumInRange(const ModifySettings& s) {
  const int64_t sum = int64_t{s.keepHeadCount} + s.keepTailCount;
  return sum >= INT32_MIN && sum <= INT32_MAX;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const CodePage codePage = input.PickCodePage();
  ModifySettings s;
  s.addEnabled = input.Flag();
  s.deleteEnabled = input.Flag();
  s.replaceEnabled = input.Flag();
  s.filterEnabled = input.Flag();
  s.keepEnabled = input.Flag();
  s.deleteHeadCount = input.Count();
  s.deleteTailCount = input.Count();
  s.keepHeadCount = input.Count();
  s.keepTailCount = input.Count();
  s.replaceFrom = input.ShortText();
  s.replaceTo = input.ShortText();
  s.addHead = input.ShortText();
  s.addTail = input.ShortText();
  const std::string line = input.Rest();

  ModifySettings allOff = s;
  allOff.addEnabled = Off(s.addEnabled);
  allOff.deleteEnabled = Off(s.deleteEnabled);
  allOff.replaceEnabled = Off(s.replaceEnabled);
  allOff.filterEnabled = Off(s.filterEnabled);
  allOff.keepEnabled = Off(s.keepEnabled);
  FUZZ_CHECK(quillet::EditLine(allOff, codePage, line) == line);

  if (s.keepEnabled == OPTION_ON && !KeepSumInRange(s)) return 0;

  const std::string edited = quillet::EditLine(s, codePage, line);
  FUZZ_CHECK(edited == ReferenceEditLine(s, codePage, line));

  // One editor over three lines: nothing may carry over from one to the next.
  quillet::LineEditor editor(s, codePage);
  const std::string other = line.substr(0, line.size() / 2) + "\r\n";
  FUZZ_CHECK(editor.Apply(line) == edited);
  FUZZ_CHECK(editor.Apply(other) == quillet::EditLine(s, codePage, other));
  FUZZ_CHECK(editor.Apply(line) == edited);
  return 0;
}
