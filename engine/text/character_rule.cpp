#include "text/character_rule.h"

#include <algorithm>

namespace quillet {

CharacterRule::CharacterRule(const CodePage& codePage)
    : codePage_(codePage),
      multiByte_(codePage.IsDoubleByte()),
      fourByte_(codePage.HasFourByteCharacters()),
      eucJp_(codePage.Form() == CharacterForm::EucJp),
      utf8_(codePage.Form() == CharacterForm::Utf8),
      walks_(fourByte_ || eucJp_ || utf8_),
      multiForm_(eucJp_ || utf8_),
      maxLength_(codePage.MaxCharacterBytes()),
      leadRun_(codePage) {}

size_t CharacterRule::WalkFromResync(const char* data, size_t size, size_t boundary, size_t pos,
                                     bool atOrAfter) const {
  size_t start = pos;
  while (start > boundary && !EndsCharacter(static_cast<unsigned char>(data[start - 1]))) --start;
  for (;;) {
    if (start >= pos) return start;
    const size_t next = start + Length(data + start, size - start);
    if (!atOrAfter && next > pos) return start;
    start = next;
  }
}

size_t CharacterRule::WholeCharactersEnd(const char* data, size_t size) const {
  if (!multiByte_) return size;
  if (utf8_) {
    // A sequence cut by the end may be whole once its trail bytes follow.
    for (size_t k = 1; k <= 3 && k <= size; ++k) {
      const size_t q = size - k;
      if ((static_cast<unsigned char>(data[q]) & 0xC0) == 0x80) continue;
      return Utf8StepAt(std::string_view(data + q, k)).cut ? q : size;
    }
    return size;
  }
  if (walks_) {
    // A character's length is certain only with its longest form in view.
    size_t start = 0;
    while (start + maxLength_ <= size) start += Length(data + start, size - start);
    return std::min(start, size);
  }
  // An odd run of lead bytes at the end ends with a lead byte whose trail follows.
  return size - leadRun_.Before(data, size) % 2;
}

CharacterSpan CharacterRule::FirstWalked(std::string_view text, int64_t count) const {
  size_t pos = 0;
  int64_t taken = 0;
  while (taken < count && pos < text.size()) {
    pos += LengthWithin(text.data() + pos, text.size() - pos);
    ++taken;
  }
  return {pos, taken == count};
}

CharacterSpan CharacterRule::LastWalked(std::string_view text, int64_t count) const {
  if (utf8_) {
    size_t pos = text.size();
    int64_t taken = 0;
    while (taken < count && pos > 0) {
      pos = StartAtOrBefore(text.data(), text.size(), 0, pos - 1);
      ++taken;
    }
    return {text.size() - pos, taken == count};
  }
  // Which bytes start a three- or four-byte character cannot be told from
  // behind: the characters are walked forward from the text's start.
  int64_t total = 0;
  for (size_t pos = 0; pos < text.size(); ++total) {
    pos += LengthWithin(text.data() + pos, text.size() - pos);
  }
  if (count >= total) return {text.size(), count == total};
  return {text.size() - FirstWalked(text, total - count).bytes, true};
}

}  // namespace quillet
