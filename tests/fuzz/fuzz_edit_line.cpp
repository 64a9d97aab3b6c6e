// EditLine on arbitrary options and lines. Input: code page, the switches
// (ignore case, count characters), the options (ReadOptions, without the
// filter's words), then the line.
//
// Properties: with every option off the line comes back
// unchanged; the result equals a reference that applies the rules one by one
// with a character-stepping search; a LineEditor reused over several lines
// gives every line the result a fresh EditLine gives.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "edits/line_edit.h"
#include "reference_edit.h"

namespace {

using quillet::CodePage;
using quillet::fuzz::FuzzInput;
using quillet::fuzz::KeepSumInRange;
using quillet::fuzz::ReferenceEditLine;
using quillet::fuzz::WithFilterWords;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const CodePage codePage = input.PickCodePage();
  const quillet::MatchRules rules = input.Rules();
  const quillet::LineOptions s = ReadOptions(input, WithFilterWords::No);
  const std::string line = input.Rest();

  quillet::LineOptions allOff = s;
  for (const quillet::OptionEntry& entry : quillet::LINE_OPTION_TABLE) *entry.on(allOff) = false;
  FUZZ_CHECK(quillet::EditLine(quillet::WithMatchRules(allOff, rules),
                               codePage, line) == line);

  if (s.keep.on && !KeepSumInRange(s)) return 0;

  const quillet::LineOptions options = quillet::WithMatchRules(s, rules);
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
