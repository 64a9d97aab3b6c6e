#include "line_edit.h"

#include <algorithm>
#include <cstdint>

namespace quillet {
namespace {

enum class Terminator { None, CR, LF };

Terminator TerminatorOf(std::string_view line) {
  if (line.empty()) return Terminator::None;
  if (line.back() == '\r') return Terminator::CR;
  if (line.back() == '\n') return Terminator::LF;
  return Terminator::None;
}

int64_t Length(const std::string& line) { return static_cast<int64_t>(line.size()); }

// The number of bytes a keep head count takes from the start of `line`.
size_t HeadBytes(int64_t head, const std::string& line) {
  return head > 0 ? static_cast<size_t>(std::min<int64_t>(head, Length(line))) : 0;
}

// Removes a line's terminator and returns it ("\r", "\n", or empty for class
// none). The last byte, when it is CR or LF, is always the terminator, even
// after a lone lead byte: the reader ends a line at every LF.
std::string_view TakeTerminator(std::string& line) {
  const Terminator terminator = TerminatorOf(line);
  if (terminator == Terminator::None) return {};
  line.pop_back();
  return terminator == Terminator::CR ? "\r" : "\n";
}

}  // namespace

size_t FindAtCharacterStart(std::string_view haystack, std::string_view needle,
                            size_t from, const CodePage& codePage) {
  if (from >= haystack.size()) return std::string_view::npos;
  if (needle.empty()) return from;
  if (!codePage.IsDoubleByte()) return haystack.find(needle, from);
  if (codePage.HasFourByteCharacters()) {
    // Which bytes start a four-byte character cannot be told from behind, so
    // the character starts are walked forward to each candidate.
    size_t start = from;
    for (size_t p = haystack.find(needle, from); p != std::string_view::npos;
         p = haystack.find(needle, start)) {
      while (start < p) {
        start += codePage.CharacterLength(haystack.data() + start, haystack.size() - start);
      }
      if (start == p) return p;
    }
    return std::string_view::npos;
  }

  // `boundary` is always a character start. A byte position p after it is a
  // character start when the run of lead bytes just before p, going back no
  // further than `boundary`, has even length: the byte before that run ends a
  // character, and each lead byte in the run starts a two-byte character.
  size_t boundary = from;
  for (size_t p = haystack.find(needle, boundary); p != std::string_view::npos;
       p = haystack.find(needle, boundary)) {
    size_t runStart = p;
    while (runStart > boundary &&
           codePage.IsLeadByte(static_cast<unsigned char>(haystack[runStart - 1]))) {
      --runStart;
    }
    if ((p - runStart) % 2 == 0) return p;
    boundary = p + 1;  // p is a trail byte, so the next character starts after it
  }
  return std::string_view::npos;
}

void ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                const CodePage& codePage, std::string& out) {
  out.clear();
  if (from.empty()) {
    out.assign(text);
    return;
  }
  size_t pos = 0;
  for (size_t match = FindAtCharacterStart(text, from, pos, codePage);
       match != std::string_view::npos;
       match = FindAtCharacterStart(text, from, pos, codePage)) {
    out.append(text.substr(pos, match - pos));
    out.append(to);
    pos = match + from.size();
  }
  out.append(text.substr(pos));
}

std::string EditLine(const ModifySettings& settings, const CodePage& codePage,
                     std::string_view line) {
  LineEditor editor(settings, codePage);
  return std::string(editor.Apply(line));
}

LineEditor::LineEditor(const ModifySettings& settings, const CodePage& codePage)
    : settings_(settings),
      codePage_(codePage),
      identity_(settings.deleteEnabled != OPTION_ON && settings.replaceEnabled != OPTION_ON &&
                settings.keepEnabled != OPTION_ON && settings.addEnabled != OPTION_ON) {}

std::string_view LineEditor::Apply(std::string_view line) {
  if (identity_) return line;
  line_.assign(line);
  const bool filterOrder = settings_.filterEnabled == OPTION_ON;
  if (filterOrder) {
    if (settings_.deleteEnabled == OPTION_ON) Delete(line_);
    if (settings_.replaceEnabled == OPTION_ON) Replace(line_, scratch_);
  } else {
    if (settings_.replaceEnabled == OPTION_ON) Replace(line_, scratch_);
    if (settings_.deleteEnabled == OPTION_ON) Delete(line_);
  }
  if (settings_.keepEnabled == OPTION_ON) Keep(line_, scratch_);
  if (settings_.addEnabled == OPTION_ON) Add(line_, scratch_);
  return line_;
}

void LineEditor::Delete(std::string& line) const {
  const int64_t head = settings_.deleteHeadCount;
  if (head > 0) {
    if (head < Length(line)) {
      line.erase(0, static_cast<size_t>(head));
    } else {
      line.clear();
    }
  }
  const int64_t tail = settings_.deleteTailCount;
  if (tail > 0) {
    const int64_t length = Length(line);
    if (tail < length) {
      const bool hasTerminator = TerminatorOf(line) != Terminator::None;
      const int64_t start = length - tail - (hasTerminator ? 1 : 0);
      line.erase(static_cast<size_t>(start), static_cast<size_t>(tail));
    } else {
      line.clear();
    }
  }
}

void LineEditor::Replace(std::string& line, std::string& scratch) const {
  if (settings_.replaceFrom.empty()) return;
  ReplaceAll(line, settings_.replaceFrom, settings_.replaceTo, codePage_, scratch);
  line.swap(scratch);
}

void LineEditor::Keep(std::string& line, std::string& scratch) const {
  const int64_t head = settings_.keepHeadCount;
  const int64_t tail = settings_.keepTailCount;
  if (tail < 0) {
    // No tail part and no terminator, however far the head reaches.
    TakeTerminator(line);
    line.resize(HeadBytes(head, line));
    return;
  }
  if (head + tail >= Length(line) - 1) return;

  const std::string_view end = TakeTerminator(line);
  if (!end.empty()) ReplaceInside(line, end, {}, scratch);
  const size_t kept = static_cast<size_t>(std::min<int64_t>(tail, Length(line)));
  std::string tailPart(line, line.size() - kept, kept);
  tailPart.append(end);
  line.resize(HeadBytes(head, line));
  line.append(tailPart);
}

void LineEditor::Add(std::string& line, std::string& scratch) const {
  if (!settings_.addHead.empty()) line.insert(0, settings_.addHead);
  if (settings_.addTail.empty()) return;
  const std::string_view end = TakeTerminator(line);
  if (!end.empty()) ReplaceInside(line, end, settings_.addTail, scratch);
  line.append(settings_.addTail);
  line.append(end);
}

void LineEditor::ReplaceInside(std::string& line, std::string_view from, std::string_view to,
                               std::string& scratch) const {
  if (line.find(from) == std::string::npos) return;
  ReplaceAll(line, from, to, codePage_, scratch);
  line.swap(scratch);
}

}  // namespace quillet
