#include "add_edit.h"

#include "character_search.h"

namespace quillet {

// The tail goes before the terminator, and in place of every other CR or LF
// of the terminator's kind, found one character at a time.
void AddEdit::Apply(std::string& line, std::string& scratch) const {
  if (!option_.head.empty()) line.insert(0, option_.head);
  if (option_.tail.empty()) return;
  const std::string_view end = TakeTerminator(line);
  if (!end.empty() && line.find(end) != std::string::npos) {
    ReplaceAll(line, end, option_.tail, codePage_, scratch);
    line.swap(scratch);
  }
  line.append(option_.tail);
  line.append(end);
}

// Each line ends in LF, its terminator; with texts that hold no line end, no
// other LF can appear for the tail to replace.
bool AddEdit::ApplyToBlock(char* data, size_t size, EditedOutput& out) const {
  if (HoldsLineEnd(option_.head) || HoldsLineEnd(option_.tail)) return out.EachLine(data, size);
  return ForEachLine(data, size, [&](std::string_view, std::string_view content) {
    return out.Emit(option_.head, content, option_.tail, 1);
  });
}

}  // namespace quillet
