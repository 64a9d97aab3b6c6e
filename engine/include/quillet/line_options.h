// The line options of a run as typed values: whether each is on, and its
// texts, counts and switches. Texts are bytes in the files' code page,
// used as typed; counts are bytes, or characters of the code page where the
// option says so, and may be zero or negative (each edit says what it does
// with them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

// Keep only the lines that hold one of the words, each word matching from a
// character start. An empty word is found in every line with at least one
// byte, and in an empty line only under a single-byte code page; with no
// words at all, no line is kept.
struct FilterOption {
  bool on = false;
  std::vector<std::string> words;
  // ASCII letters that start a character match either case.
  bool ignoreCase = false;
  // Each word is a regular expression (Perl syntax, stepping whole characters
  // of the code page; ^ and $ match at the line's start and just before its
  // line end); a line passes when one of them matches.
  bool regex = false;
  // The lines the words pass are dropped and the others kept.
  bool invert = false;
};

// One replacement of a run after the first: a text, a regular expression
// (whose `to` may name its groups: $0 to $9, ${name}, $$ for a dollar), or a
// glossary of pairs applied in one pass (at each character start the
// longest FROM wins; replaced text is not searched again).
enum class ReplaceKind { Text, Regex, Glossary };

struct ReplacePair {
  std::string from;
  std::string to;
};

struct ReplaceStep {
  ReplaceKind kind = ReplaceKind::Text;
  std::string from;                // Text and Regex
  std::string to;                  // Text and Regex
  std::vector<ReplacePair> pairs;  // Glossary
};

// Replace every match of `from` by `to` (the dialog's one replacement), then
// apply `then` in order, each step to the result of the one before.
struct ReplaceOption {
  bool on = false;
  std::string from;
  std::string to;
  // ASCII letters of `from` (and of every step's search) that start a
  // character match either case; `to` is inserted as typed.
  bool ignoreCase = false;
  // `from` is a regular expression and `to` may name its groups.
  bool regex = false;
  std::vector<ReplaceStep> then = {};
};

// Remove bytes at the start of each line and before its terminator.
struct DeleteOption {
  bool on = false;
  int32_t headCount = 0;
  int32_t tailCount = 0;
  // The counts are characters of the code page, so no cut splits one.
  bool countCharacters = false;
};

// Keep only bytes at the start of each line and before its terminator.
struct KeepOption {
  bool on = false;
  int32_t headCount = 0;
  int32_t tailCount = 0;
  // The counts are characters of the code page, so no cut splits one.
  bool countCharacters = false;
};

// Put a text in front of each line and another before its terminator.
struct AddOption {
  bool on = false;
  std::string head;
  std::string tail;
};

// How each written line ends: CR LF (as the dialog program writes), LF, or
// the ending the source line had (CR LF or LF).
enum class LineEnd { CrLf, Lf, Keep };

struct LineOptions {
  FilterOption filter;
  ReplaceOption replace;
  DeleteOption deletion;
  KeepOption keep;
  AddOption add;
  LineEnd lineEnd = LineEnd::CrLf;
  // The code page the save file is written in, when not the files' own (0):
  // the result is converted line by line; a UTF-16 save gets its mark, a
  // UTF-8 one keeps the source's. A character the set lacks ends the run
  // with SaveNotEncodable and nothing saved.
  int saveCodePage = 0;
  // A regular expression or a glossary sees a line too long to hold in the
  // run's blocks whole: such a line is read into memory when it holds at
  // most this many bytes; a longer one stops the run (RunOutcome::LineTooLong),
  // as reading it in pieces could change what matches.
  static constexpr uint64_t DEFAULT_WHOLE_LINE_LIMIT = uint64_t{64} << 20;
  uint64_t wholeLineLimit = DEFAULT_WHOLE_LINE_LIMIT;
};

// The switches a run may give all its options at once.
struct MatchRules {
  bool ignoreCase = false;       // the filter and the replace edit's search
  bool countCharacters = false;  // the delete and keep counts
};

// The options with the rules set on each option they change; the one place
// where the run-wide switches meet the options.
inline LineOptions WithMatchRules(LineOptions options, const MatchRules& rules) {
  options.filter.ignoreCase = rules.ignoreCase;
  options.replace.ignoreCase = rules.ignoreCase;
  options.deletion.countCharacters = rules.countCharacters;
  options.keep.countCharacters = rules.countCharacters;
  return options;
}

}  // namespace quillet
