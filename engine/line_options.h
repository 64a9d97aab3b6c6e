// The five line options of a run as typed values: whether each is on, and
// its texts or counts. Texts are bytes in the files' code page, used as
// typed; counts are bytes and may be zero or negative (each edit says what it
// does with them).
#pragma once

#include <cstdint>
#include <string>

namespace quillet {

// Keep only the lines that hold one of the words (";;" between words).
struct FilterOption {
  bool on = false;
  std::string words;
};

// Replace every match of `from` by `to`.
struct ReplaceOption {
  bool on = false;
  std::string from;
  std::string to;
};

// Remove bytes at the start of each line and before its terminator.
struct DeleteOption {
  bool on = false;
  int32_t headCount = 0;
  int32_t tailCount = 0;
};

// Keep only bytes at the start of each line and before its terminator.
struct KeepOption {
  bool on = false;
  int32_t headCount = 0;
  int32_t tailCount = 0;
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
};

}  // namespace quillet
