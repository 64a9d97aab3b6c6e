// The replace steps that a line end bounds: a regular expression and its
// replacement, and a glossary. Each works on a line's text without its line
// end, so ^ and $ match at its start and just before its line end, and a
// match never takes the line end. A line too long to hold in the run's blocks
// is read whole, up to the run's limit (LongLineWork::ReadWhole).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "edits/line_edit_rule.h"
#include "quillet/code_page.h"
#include "quillet/line_options.h"
#include "search/glossary.h"
#include "search/regex_search.h"
#include "text/character_rule.h"

namespace quillet {

// Base of the two: the line forms from ReplaceContent.
class ContentEdit : public LineEditRule {
 public:
  void Apply(std::string& line, std::string& scratch) const override;
  bool ApplyToBlock(char* data, size_t size, EditedOutput& out) const override;
  bool ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const override;

 protected:
  // Appends `content` (a line text without its line end) with the matches
  // replaced to `out`.
  virtual void ReplaceContent(std::string_view content, std::string& out) const = 0;

  // A replacement holds an LF: the block form leaves the lines to the line
  // form, which writes the line ends it makes.
  bool makesLineEnds_ = false;

 private:
  mutable std::string edited_;  // the block form's buffer for one line
};

// Every match of a regular expression, left to right, replaced by a text
// that may name its groups. After an empty match, or at the end of a
// non-empty one, the next match starts one character further, as in sed and
// Perl: "a*" over "baac" gives "xbxcx" for "x".
class RegexReplaceEdit : public ContentEdit {
 public:
  // A pattern or replacement that does not parse changes nothing; runs check
  // them first (FindPatternProblem).
  RegexReplaceEdit(const std::string& from, const std::string& to, bool ignoreCase,
                   const CodePage& codePage);
  bool ChangesNothing() const override { return !search_ || !replacement_; }

 private:
  void ReplaceContent(std::string_view content, std::string& out) const override;

  CharacterRule characters_;
  std::optional<RegexSearch> search_;
  std::optional<RegexReplacement> replacement_;
  mutable RegexMatch match_;
};

class GlossaryEdit : public ContentEdit {
 public:
  GlossaryEdit(const std::vector<ReplacePair>& pairs, bool ignoreCase, const CodePage& codePage,
               SimdLevel level = ProcessorSimdLevel());
  bool ChangesNothing() const override { return empty_; }
  // The block form searches the whole block at once, as the replace edit's does.
  bool ApplyToBlock(char* data, size_t size, EditedOutput& out) const override;

 private:
  void ReplaceContent(std::string_view content, std::string& out) const override {
    glossary_.ReplaceAll(content, out);
  }

  static std::vector<GlossaryPair> PairsOf(const std::vector<ReplacePair>& pairs);

  Glossary glossary_;
  bool empty_;
};

}  // namespace quillet
