// The four line edits (delete, replace, keep, add) and the order they run in.
#pragma once

#include <string>
#include <string_view>

#include "code_page.h"
#include "modify_settings.h"

namespace quillet {

// Applies the enabled edits to one line (terminator included) and returns the
// edited line. A line's last byte, when it is CR or LF, is its terminator. Filter order (filterEnabled == 1): delete, replace, keep, add;
// otherwise replace, delete, keep, add. Never fails; the result may be empty.
std::string EditLine(const ModifySettings& settings, const CodePage& codePage,
                     std::string_view line);

// The same edits for a stream of lines, reusing its buffers: Apply returns a
// view that stays valid until the next call to Apply or until the editor goes.
// The settings and code page must outlive the editor.
class LineEditor {
 public:
  LineEditor(const ModifySettings& settings, const CodePage& codePage);

  // True when no edit is on, so every line passes unchanged.
  bool IsIdentity() const { return identity_; }

  std::string_view Apply(std::string_view line);

 private:
  void Delete(std::string& line) const;
  void Replace(std::string& line, std::string& scratch) const;
  void Keep(std::string& line, std::string& scratch) const;
  void Add(std::string& line, std::string& scratch) const;
  // Replaces `from` by `to` in `line` by the rules of the replace edit.
  void ReplaceInside(std::string& line, std::string_view from, std::string_view to,
                     std::string& scratch) const;

  const ModifySettings& settings_;
  const CodePage& codePage_;
  bool identity_;
  std::string line_;
  std::string scratch_;
};

// Replaces every match of `from` in `text` by `to`, searching left to right
// from character starts only (a double-byte character, and a four-byte one in
// GB18030, is one step); the search
// resumes right after each match, so inserted text is never searched again.
// An empty `from` leaves the text unchanged. Writes the result to `out`.
void ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                const CodePage& codePage, std::string& out);

// The position of the first match of `needle` in `haystack` at or after
// `from` that starts on a character boundary, where boundaries are counted
// by walking from `from` (itself a character start); npos when there is none.
// An empty needle matches at `from` when haystack has a byte there.
size_t FindAtCharacterStart(std::string_view haystack, std::string_view needle,
                            size_t from, const CodePage& codePage);

}  // namespace quillet
