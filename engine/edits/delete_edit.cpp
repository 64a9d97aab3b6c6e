#include "edits/delete_edit.h"

#include <optional>
#include <string_view>

#include "text/character_count.h"

namespace quillet {

// Head first, then tail. A count reaching the whole length (terminator
// included) empties the line; the tail count stops before a terminator.
void DeleteEdit::Apply(std::string& line, std::string&) const {
  if (CountsCharacters()) return ApplyToCharacters(line);
  const int64_t head = option_.headCount;
  if (head > 0) {
    if (head < static_cast<int64_t>(line.size())) {
      line.erase(0, static_cast<size_t>(head));
    } else {
      line.clear();
    }
  }
  const int64_t tail = option_.tailCount;
  if (tail > 0) {
    const int64_t length = static_cast<int64_t>(line.size());
    if (tail < length) {
      const bool hasTerminator = TerminatorOf(line) != Terminator::None;
      const int64_t start = length - tail - (hasTerminator ? 1 : 0);
      line.erase(static_cast<size_t>(start), static_cast<size_t>(tail));
    } else {
      line.clear();
    }
  }
}

namespace {

// Rewrites a block of complete lines in place and writes it: `kept(content)`
// gives the part of a line's bytes before its line end that stays, followed
// by CR LF, or nothing to drop the line with its line end. No line gets longer
// than it was in the source (the CR LF written back replaces at least one
// deleted byte or the line's own line end).
template <typename Kept>
bool RewriteLines(char* data, size_t size, EditedOutput& out, Kept kept) {
  LineEndCursor cursor(data, size);
  size_t start = 0;
  size_t written = 0;
  int64_t lines = 0;
  for (size_t lf = cursor.Next(); lf < size; lf = cursor.Next()) {
    const size_t end = lf > start && data[lf - 1] == '\r' ? lf - 1 : lf;
    const std::optional<std::string_view> part = kept(std::string_view(data + start, end - start));
    start = lf + 1;
    ++lines;
    if (!part) continue;
    CopyForward(data + written, part->data(), part->size());
    written += part->size();
    data[written++] = '\r';
    data[written++] = '\n';
  }
  out.CountLines(lines);
  return out.WriteRaw(data, written);
}

}  // namespace

// Deleting more than the line holds empties it, line end included.
bool DeleteEdit::ApplyToBlock(char* data, size_t size, EditedOutput& out) const {
  if (CountsCharacters()) return CharactersToBlock(data, size, out);
  const size_t head = option_.headCount > 0 ? static_cast<size_t>(option_.headCount) : 0;
  const size_t tail = option_.tailCount > 0 ? static_cast<size_t>(option_.tailCount) : 0;
  return RewriteLines(data, size, out,
                      [head, tail](std::string_view content) -> std::optional<std::string_view> {
                        if (content.size() < head + tail) return std::nullopt;
                        return content.substr(head, content.size() - head - tail);
                      });
}

// The same rule with the length in characters: the terminator is one, and
// the text before it is counted from its first byte. A count below the length
// leaves the terminator at least.
void DeleteEdit::ApplyToCharacters(std::string& line) const {
  const auto bodyOf = [](const std::string& text) {
    return std::string_view(text).substr(0, text.size() - (TerminatorOf(text) != Terminator::None));
  };
  if (option_.headCount > 0) {
    const std::string_view body = bodyOf(line);
    const CharacterSpan head = counter_.First(body, option_.headCount);
    if (head.whole && (head.bytes < body.size() || body.size() < line.size())) {
      line.erase(0, head.bytes);
    } else {
      line.clear();
    }
  }
  if (option_.tailCount > 0) {
    const std::string_view body = bodyOf(line);
    const CharacterSpan tail = counter_.Last(body, option_.tailCount);
    if (tail.whole && (tail.bytes < body.size() || body.size() < line.size())) {
      line.erase(body.size() - tail.bytes, tail.bytes);
    } else {
      line.clear();
    }
  }
}

// As the byte form: every line has its terminator, so a count reaching no
// further than the characters before it leaves the line end.
bool DeleteEdit::CharactersToBlock(char* data, size_t size, EditedOutput& out) const {
  return RewriteLines(data, size, out,
                      [this](std::string_view content) -> std::optional<std::string_view> {
                        const CharacterSpan head = counter_.First(content, option_.headCount);
                        if (!head.whole) return std::nullopt;
                        content.remove_prefix(head.bytes);
                        const CharacterSpan tail = counter_.Last(content, option_.tailCount);
                        if (!tail.whole) return std::nullopt;
                        return content.substr(0, content.size() - tail.bytes);
                      });
}

// The head and tail counts cut the line's ends by position; the line is
// copied from the first kept byte to the last, then its terminator.
bool DeleteEdit::ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const {
  const uint64_t size = line.Size();
  uint64_t start = 0;
  if (option_.headCount > 0) {
    if (static_cast<uint64_t>(option_.headCount) >= size) return true;
    start = static_cast<uint64_t>(option_.headCount);
  }
  const uint64_t length = size - start;
  if (option_.tailCount <= 0) return CopyLineBytes(line, start, length, out, work);
  const uint64_t tail = static_cast<uint64_t>(option_.tailCount);
  if (tail >= length) return true;
  char last = 0;
  if (!LastByteOf(line, last)) return false;
  const uint64_t terminator = last == '\r' || last == '\n' ? 1 : 0;
  return CopyLineBytes(line, start, length - tail - terminator, out, work) &&
         CopyLineBytes(line, size - terminator, terminator, out, work);
}

}  // namespace quillet
