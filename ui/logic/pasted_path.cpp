/*
 * Trims spaces and one pair of enclosing quotes off a pasted path, working on a view and copying
 * only the final text.
 */
#include "pasted_path.h"

namespace quillet::ui {
namespace {

constexpr std::string_view IDEOGRAPHIC_SPACE = "\xE3\x80\x80";

std::string_view TrimSpaces(std::string_view text) {
  // Repeats until neither kind of space leads, so a mixed run such as a tab after an ideographic
  // space is removed in full.
  for (;;) {
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
      text.remove_prefix(1);
    } else if (text.substr(0, IDEOGRAPHIC_SPACE.size()) == IDEOGRAPHIC_SPACE) {
      text.remove_prefix(IDEOGRAPHIC_SPACE.size());
    } else {
      break;
    }
  }
  for (;;) {
    if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
      text.remove_suffix(1);
    } else if (text.size() >= IDEOGRAPHIC_SPACE.size() &&
               text.substr(text.size() - IDEOGRAPHIC_SPACE.size()) == IDEOGRAPHIC_SPACE) {
      text.remove_suffix(IDEOGRAPHIC_SPACE.size());
    } else {
      break;
    }
  }
  return text;
}

}  // namespace

std::string PathAsPasted(std::string_view path) {
  std::string_view text = TrimSpaces(path);
  // For example, '  "D:\x y.txt" ' becomes D:\x y.txt; a lone '"' is shorter than a pair and is
  // kept.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = TrimSpaces(text.substr(1, text.size() - 2));
  }
  return std::string(text);
}

}  // namespace quillet::ui
