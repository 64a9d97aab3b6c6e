#include "text/character_count.h"

#include <algorithm>

namespace quillet {

size_t CharacterCounter::Step(const char* data, size_t available) const {
  return std::min(codePage_.CharacterLength(data, available), available);
}

CharacterSpan CharacterCounter::First(std::string_view text, int64_t count) const {
  if (count <= 0) return {0, true};
  if (!codePage_.IsDoubleByte()) {
    const bool whole = count <= static_cast<int64_t>(text.size());
    return {whole ? static_cast<size_t>(count) : text.size(), whole};
  }
  size_t pos = 0;
  int64_t taken = 0;
  while (taken < count && pos < text.size()) {
    pos += Step(text.data() + pos, text.size() - pos);
    ++taken;
  }
  return {pos, taken == count};
}

CharacterSpan CharacterCounter::Last(std::string_view text, int64_t count) const {
  if (count <= 0) return {0, true};
  if (!codePage_.IsDoubleByte()) {
    const bool whole = count <= static_cast<int64_t>(text.size());
    return {whole ? static_cast<size_t>(count) : text.size(), whole};
  }
  if (codePage_.HasFourByteCharacters()) {
    // Which bytes start a four-byte character cannot be told from behind:
    // the characters are walked forward from the text's start.
    int64_t total = 0;
    for (size_t pos = 0; pos < text.size(); ++total) pos += Step(text.data() + pos, text.size() - pos);
    if (count >= total) return {text.size(), count == total};
    return {text.size() - First(text, total - count).bytes, true};
  }
  // Backwards by the runs of lead bytes: a byte that is no lead byte ends a
  // character, and the lead bytes after it pair up from the first; an odd
  // run at the very end leaves its last lead byte alone.
  const char* data = text.data();
  size_t pos = text.size();
  size_t run = leadRun_.Before(data, pos);
  int64_t taken = 0;
  while (taken < count && pos > 0) {
    if (run > 0) {
      const size_t step = run % 2 == 1 ? 1 : 2;
      pos -= step;
      run -= step;
    } else {
      const size_t before = leadRun_.Before(data, pos - 1);
      const size_t step = before % 2 == 1 ? 2 : 1;  // a trail byte, or a character alone
      pos -= step;
      run = before - (step - 1);
    }
    ++taken;
  }
  return {text.size() - pos, taken == count};
}

}  // namespace quillet
