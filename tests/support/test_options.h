// The code pages and line options the tests build their cases from.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "quillet/code_page.h"
#include "quillet/line_options.h"

namespace quillet::testing {

inline const CodePage GBK = CodePage::FromNumber(936);
inline const CodePage GB18030 = CodePage::FromNumber(54936);
inline const CodePage SHIFT_JIS = CodePage::FromNumber(932);
inline const CodePage SINGLE_BYTE = CodePage::FromNumber(1252);
inline const CodePage UTF8 = CodePage::FromNumber(65001);
inline const CodePage EUC_JP = CodePage::FromNumber(51932);

// U+20000 in GB18030: one four-byte character.
inline const std::string CJK_B_FIRST = "\x95\x32\x82\x36";

// One option on, with its values; the others off.
inline LineOptions Filter(std::vector<std::string> words, bool ignoreCase = false) {
  LineOptions o;
  o.filter = {true, std::move(words), ignoreCase};
  return o;
}
inline LineOptions Replace(std::string from, std::string to, bool ignoreCase = false) {
  LineOptions o;
  o.replace = {true, std::move(from), std::move(to), ignoreCase};
  return o;
}
inline LineOptions Delete(int32_t head, int32_t tail, bool countCharacters = false) {
  LineOptions o;
  o.deletion = {true, head, tail, countCharacters};
  return o;
}
inline LineOptions Keep(int32_t head, int32_t tail, bool countCharacters = false) {
  LineOptions o;
  o.keep = {true, head, tail, countCharacters};
  return o;
}
inline LineOptions Add(std::string head, std::string tail) {
  LineOptions o;
  o.add = {true, std::move(head), std::move(tail)};
  return o;
}

}  // namespace quillet::testing
