#include "edits/add_edit.h"

#include "text/character_search.h"
#include "search/long_line_search.h"

namespace quillet {

// The tail goes before the terminator, and in place of every other CR or LF
// of the terminator's kind, found one character at a time.
void AddEdit::Apply(std::string& line, std::string& scratch) const {
  if (!option_.head.empty()) line.insert(0, option_.head);
  if (option_.tail.empty()) return;
  const std::string_view end = TakeTerminator(line);
  if (!end.empty() && line.find(end) != std::string::npos) {
    ReplaceAll(line, end, option_.tail, characters_, scratch);
    line.swap(scratch);
  }
  line.append(option_.tail);
  line.append(end);
}

// Each line ends in LF, its terminator; with texts that hold no line end, no
// other LF can appear for the tail to replace.
bool AddEdit::ApplyToBlock(char* data, size_t size, EditedOutput& out) const {
  if (HoldsLineEnd(option_.head) || HoldsLineEnd(option_.tail)) return out.EachLine(data, size);
  // The texts are copied for the loop, which can then keep them at hand (the
  // line's bytes written through char pointers could be the option's).
  const std::string_view head = option_.head;
  const std::string_view tail = option_.tail;
  return ForEachContent(data, size, out, [&out, head, tail](std::string_view content, bool crLf)
                                            QUILLET_ALWAYS_INLINE_LAMBDA {
    return out.Emit(head, content, tail, 1, crLf);
  });
}

// The head text and the line are searched as one text for the terminator's
// kind, so that the head's last character decides where the line's first
// one starts.
bool AddEdit::ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const {
  const uint64_t size = line.Size();
  if (size == 0) {
    std::string text;
    std::string scratch;
    Apply(text, scratch);
    return out.Put(text);
  }
  if (option_.tail.empty()) return out.Put(option_.head) && CopyLineBytes(line, 0, size, out, work);
  char last = 0;
  if (!LastByteOf(line, last)) return false;
  if (last != '\r' && last != '\n') {
    return out.Put(option_.head) && CopyLineBytes(line, 0, size, out, work) && out.Put(option_.tail);
  }
  const std::string_view end(&last, 1);
  TextThenLine joined(option_.head, line, size - 1);
  return ReplaceInLongLine(joined, joined.Size(), end, option_.tail, characters_, out, work) &&
         out.Put(option_.tail) && out.Put(end);
}

}  // namespace quillet
