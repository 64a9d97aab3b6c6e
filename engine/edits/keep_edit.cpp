#include "edits/keep_edit.h"

#include <algorithm>

#include "text/character_count.h"
#include "text/character_search.h"
#include "search/long_line_search.h"

namespace quillet {
namespace {

// The number of bytes a keep head count takes from the start of `text`.
size_t HeadBytes(int64_t head, size_t size) {
  return head > 0 ? static_cast<size_t>(std::min<int64_t>(head, static_cast<int64_t>(size))) : 0;
}

uint64_t HeadBytesOf(int64_t head, uint64_t size) {
  return head > 0 ? std::min(static_cast<uint64_t>(head), size) : 0;
}

}  // namespace

void KeepEdit::Apply(std::string& line, std::string& scratch) const {
  if (CountsCharacters()) return ApplyToCharacters(line, scratch);
  const int64_t head = option_.headCount;
  const int64_t tail = option_.tailCount;
  if (head + tail >= static_cast<int64_t>(line.size()) - 1) return;
  if (tail < 0) {
    // No tail part and no terminator, however far the head reaches.
    TakeTerminator(line);
    line.resize(HeadBytes(head, line.size()));
    return;
  }

  // Every other CR or LF of the terminator's kind leaves the line too, found
  // one character at a time.
  const std::string_view end = TakeTerminator(line);
  if (!end.empty() && line.find(end) != std::string::npos) {
    ReplaceAll(line, end, {}, codePage_, scratch);
    line.swap(scratch);
  }
  const size_t kept = static_cast<size_t>(std::min<int64_t>(tail, static_cast<int64_t>(line.size())));
  std::string tailPart(line, line.size() - kept, kept);
  tailPart.append(end);
  line.resize(HeadBytes(head, line.size()));
  line.append(tailPart);
}

// Each line ends in LF, its terminator; its content holds no other LF, and a
// CR in it is data, as the line's class is LF.
bool KeepEdit::ApplyToBlock(char* data, size_t size, EditedOutput& out) const {
  if (CountsCharacters()) return CharactersToBlock(data, size, out);
  const int64_t head = option_.headCount;
  const int64_t tail = option_.tailCount;
  return ForEachLine(data, size, [&](std::string_view line, std::string_view content) {
    const size_t headKept = HeadBytes(head, content.size());
    if (head + tail >= static_cast<int64_t>(line.size()) - 1) return out.Emit(content, {}, {}, 1);
    if (tail < 0) return out.Emit(content.substr(0, headKept), {}, {}, 0);
    const size_t kept = static_cast<size_t>(std::min<int64_t>(tail, static_cast<int64_t>(content.size())));
    return out.Emit(content.substr(0, headKept), content.substr(content.size() - kept), {}, 1);
  });
}

// The same rule with the length in characters: the terminator is one, and
// the text before it is counted from its first byte.
void KeepEdit::ApplyToCharacters(std::string& line, std::string& scratch) const {
  const int64_t head = option_.headCount;
  const int64_t tail = option_.tailCount;
  // Unchanged when head + tail reaches the length less one, the terminator
  // one character: when the text before it holds fewer than `reach` characters.
  const bool hasTerminator = TerminatorOf(line) != Terminator::None;
  const std::string_view body = std::string_view(line).substr(0, line.size() - hasTerminator);
  const int64_t reach = head + tail + 2 - (hasTerminator ? 1 : 0);
  if (!counter_.First(body, reach).whole) return;
  if (tail < 0) {
    TakeTerminator(line);
    line.resize(counter_.First(line, head).bytes);
    return;
  }

  const std::string_view end = TakeTerminator(line);
  if (!end.empty() && line.find(end) != std::string::npos) {
    ReplaceAll(line, end, {}, codePage_, scratch);
    line.swap(scratch);
  }
  const size_t kept = counter_.Last(line, tail).bytes;
  std::string tailPart(line, line.size() - kept, kept);
  tailPart.append(end);
  line.resize(counter_.First(line, head).bytes);
  line.append(tailPart);
}

bool KeepEdit::CharactersToBlock(char* data, size_t size, EditedOutput& out) const {
  const int64_t head = option_.headCount;
  const int64_t tail = option_.tailCount;
  return ForEachLine(data, size, [&](std::string_view, std::string_view content) {
    const size_t headKept = counter_.First(content, head).bytes;
    if (!counter_.First(content, head + tail + 1).whole) return out.Emit(content, {}, {}, 1);
    if (tail < 0) return out.Emit(content.substr(0, headKept), {}, {}, 0);
    const size_t kept = counter_.Last(content, tail).bytes;
    return out.Emit(content.substr(0, headKept), content.substr(content.size() - kept), {}, 1);
  });
}

// The other CR or LF bytes of the terminator's kind leave the line first:
// when the line holds any, the line without them is written to a scratch
// file, from which the head and the tail are then copied.
bool KeepEdit::ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const {
  const int64_t head = option_.headCount;
  const int64_t tail = option_.tailCount;
  const uint64_t size = line.Size();
  char last = 0;
  if (size > 0 && !LastByteOf(line, last)) return false;
  const bool hasTerminator = size > 0 && (last == '\r' || last == '\n');
  const std::string_view end(&last, hasTerminator ? 1 : 0);
  const uint64_t content = size - end.size();
  if (head + tail >= static_cast<int64_t>(size) - 1) return CopyLineBytes(line, 0, size, out, work);
  if (tail < 0) return CopyLineBytes(line, 0, HeadBytesOf(head, content), out, work);

  LongLine* kept = &line;
  uint64_t keptSize = content;
  std::unique_ptr<ScratchLine> withoutEnds;
  bool holdsEnds = false;
  if (hasTerminator && !LineHoldsByte(line, content, last, work, holdsEnds)) return false;
  if (holdsEnds) {
    std::unique_ptr<ScratchFile> scratch = work.NewScratch();
    if (scratch == nullptr) return false;
    ScratchSink sink(*scratch, work);
    if (!ReplaceInLongLine(line, content, end, {}, codePage_, sink, work)) return false;
    withoutEnds = std::make_unique<ScratchLine>(std::move(scratch), work);
    kept = withoutEnds.get();
    keptSize = withoutEnds->Size();
  }
  const uint64_t tailKept = std::min<uint64_t>(static_cast<uint64_t>(tail), keptSize);
  return CopyLineBytes(*kept, 0, HeadBytesOf(head, keptSize), out, work) &&
         CopyLineBytes(*kept, keptSize - tailKept, tailKept, out, work) && out.Put(end);
}

}  // namespace quillet
