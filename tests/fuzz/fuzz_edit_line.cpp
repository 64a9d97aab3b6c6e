// EditLine on arbitrary settings and lines. Input: code page, the switches
// (ignore case, count characters), the five flags, the four counts, the four
// texts, then the line.
//
// Properties: with every option off (any flag but 1) the line comes back
// unchanged; the result equals a reference that applies the rules one by one
// with a character-stepping search; a LineEditor reused over several lines
// gives every line the result a fresh EditLine gives.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "edits/line_edit.h"
#include "quillet/modify_settings.h"
#include "reference_edit.h"

namespace {

using quillet::CodePage;
using quillet::ModifySettings;
using quillet::OPTION_ON;
using quillet::fuzz::FuzzInput;
using quillet::fuzz::KeepSumInRange;
using quillet::fuzz::ReferenceEditLine;
using quillet::fuzz::WithFilterWords;

int32_t Off(int32_t flag) { return flag == OPTION_ON ? 0 : flag; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const CodePage codePage = input.PickCodePage();
  const quillet::MatchRules rules = input.Rules();
  const ModifySettings s = ReadSettings(input, WithFilterWords::No);
  const std::string line = input.Rest();

  ModifySettings allOff = s;
  allOff.addEnabled = Off(s.addEnabled);
  allOff.deleteEnabled = Off(s.deleteEnabled);
  allOff.replaceEnabled = Off(s.replaceEnabled);
  allOff.filterEnabled = Off(s.filterEnabled);
  allOff.keepEnabled = Off(s.keepEnabled);
  FUZZ_CHECK(quillet::EditLine(quillet::WithMatchRules(quillet::LineOptionsOf(allOff), rules),
                               codePage, line) == line);

  if (s.keepEnabled == OPTION_ON && !KeepSumInRange(s)) return 0;

  const quillet::LineOptions options = quillet::WithMatchRules(quillet::LineOptionsOf(s), rules);
  const std::string edited = quillet::EditLine(options, codePage, line);
  FUZZ_CHECK(edited == ReferenceEditLine(s, rules, codePage, line));

  // One editor over three lines: nothing may carry over from one to the next.
  quillet::LineEditor editor(options, codePage);
  const std::string other = line.substr(0, line.size() / 2) + "\r\n";
  FUZZ_CHECK(editor.Apply(line) == edited);
  FUZZ_CHECK(editor.Apply(other) == quillet::EditLine(options, codePage, other));
  FUZZ_CHECK(editor.Apply(line) == edited);
  return 0;
}
