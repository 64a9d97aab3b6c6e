#include "quillet/text_signs.h"

#include "text/utf8_rule.h"

namespace quillet {

FoundMark FindTextMark(std::string_view start) {
  if (start.substr(0, 3) == "\xEF\xBB\xBF") return {TextMark::Utf8, 3};
  if (start.substr(0, 2) == "\xFF\xFE") return {TextMark::Utf16Le, 2};
  if (start.substr(0, 2) == "\xFE\xFF") return {TextMark::Utf16Be, 2};
  return {};
}

namespace {

bool IsWellFormedUtf8(std::string_view prefix, bool complete, bool& beyondAscii) {
  for (size_t at = 0; at < prefix.size();) {
    const Utf8Step step = Utf8StepAt(prefix.substr(at));
    // A character cut by the end of a prefix that goes on is no fault of the text.
    if (step.length == 0) return step.cut && !complete;
    beyondAscii = beyondAscii || step.length > 1;
    at += step.length;
  }
  return true;
}

}  // namespace

TextSigns ReadTextSigns(std::string_view prefix, bool complete) {
  TextSigns signs;
  signs.utf8 = IsWellFormedUtf8(prefix, complete, signs.beyondAscii);
  if (!signs.utf8) signs.beyondAscii = false;
  size_t zeroEven = 0;
  size_t zeroOdd = 0;
  const size_t pairs = prefix.size() / 2;
  for (size_t k = 0; k < pairs * 2; k += 2) {
    zeroEven += prefix[k] == '\0';
    zeroOdd += prefix[k + 1] == '\0';
  }
  // Text in UTF-16 has a zero high byte in most ASCII characters and almost never a zero
  // low byte; binary data has zeros on both sides.
  if (pairs >= 2) {
    signs.looksUtf16Le = zeroOdd * 10 >= pairs * 3 && zeroEven * 20 <= pairs;
    signs.looksUtf16Be = zeroEven * 10 >= pairs * 3 && zeroOdd * 20 <= pairs;
  }
  return signs;
}

}  // namespace quillet
