/*
 * Builds the ordered list of line edits for a run and passes lines through it. EditsInOrder turns
 * the options into rule objects, with the filter flag deciding whether delete or replace comes
 * first. It then drops every rule whose ChangesNothing is true. LineEditor keeps that list with
 * two reusable buffers, and EditLine runs a single line through a one-off editor.
 */
#include "edits/line_edit.h"

#include "edits/add_edit.h"
#include "edits/delete_edit.h"
#include "edits/keep_edit.h"
#include "edits/pattern_edits.h"
#include "edits/replace_edit.h"

namespace quillet {
namespace {

// Regex and Glossary steps get their own rules. A Text step leaves the switch and becomes a
// literal ReplaceEdit built from a fresh ReplaceOption, so the only setting it takes from the
// first replace is ignoreCase.
std::unique_ptr<LineEditRule> StepEdit(const ReplaceStep& step, bool ignoreCase,
                                       const CodePage& codePage) {
  switch (step.kind) {
    case ReplaceKind::Regex:
      return std::make_unique<RegexReplaceEdit>(step.from, step.to, ignoreCase, codePage);
    case ReplaceKind::Glossary:
      return std::make_unique<GlossaryEdit>(step.pairs, ignoreCase, codePage);
    case ReplaceKind::Text: break;
  }
  ReplaceOption literal;
  literal.on = true;
  literal.from = step.from;
  literal.to = step.to;
  literal.ignoreCase = ignoreCase;
  return std::make_unique<ReplaceEdit>(literal, codePage);
}

}  // namespace

std::vector<std::unique_ptr<LineEditRule>> EditsInOrder(const LineOptions& options,
                                                        const CodePage& codePage) {
  std::vector<std::unique_ptr<LineEditRule>> edits;
  auto deletion = [&] {
    if (options.deletion.on) edits.push_back(std::make_unique<DeleteEdit>(options.deletion, codePage));
  };
  auto replace = [&] {
    const ReplaceOption& option = options.replace;
    if (!option.on) return;
    if (option.regex) {
      edits.push_back(
          std::make_unique<RegexReplaceEdit>(option.from, option.to, option.ignoreCase, codePage));
    } else {
      edits.push_back(std::make_unique<ReplaceEdit>(option, codePage));
    }
    // The follow-up steps are added only when the first replace is on, because the early return
    // skips them too.
    for (const ReplaceStep& step : option.then) {
      edits.push_back(StepEdit(step, option.ignoreCase, codePage));
    }
  };
  if (options.filter.on) {
    deletion();
    replace();
  } else {
    replace();
    deletion();
  }
  // Keep and add always come after delete and replace, in whichever order those two ran.
  if (options.keep.on) edits.push_back(std::make_unique<KeepEdit>(options.keep, codePage));
  if (options.add.on) edits.push_back(std::make_unique<AddEdit>(options.add, codePage));
  // A rule that changes nothing, such as a replace with an empty FROM, is never run, so with none
  // left IsIdentity is true.
  std::vector<std::unique_ptr<LineEditRule>> changing;
  for (auto& edit : edits) {
    if (!edit->ChangesNothing()) changing.push_back(std::move(edit));
  }
  return changing;
}

LineEditor::LineEditor(const LineOptions& options, const CodePage& codePage)
    : edits_(EditsInOrder(options, codePage)) {}

std::string_view LineEditor::Apply(std::string_view line) {
  // With no edits, the caller's view comes back uncopied.
  if (edits_.empty()) return line;
  line_.assign(line);
  // Each edit rewrites line_ using scratch_ as its work buffer, so the returned view points into
  // line_ and the next Apply replaces it.
  for (const auto& edit : edits_) edit->Apply(line_, scratch_);
  return line_;
}

std::string EditLine(const LineOptions& options, const CodePage& codePage, std::string_view line) {
  LineEditor editor(options, codePage);
  // The bytes are copied out because the editor's buffer goes when the function returns.
  return std::string(editor.Apply(line));
}

}  // namespace quillet
