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
};

// Replace every match of `from` by `to`.
struct ReplaceOption {
  bool on = false;
  std::string from;
  std::string to;
  // ASCII letters of `from` that start a character match either case; `to`
  // is inserted as typed.
  bool ignoreCase = false;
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
