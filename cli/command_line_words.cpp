/*
 * Splits a Windows command line into the arguments after the program's name, as the C runtime
 * does, and marks each argument that holds an unquoted * or ?; a single index moves through the
 * line, word by word.
 */
#include "command_line_words.h"

namespace quillet::cli {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<CommandWord> SplitCommandLine(std::string_view line) {
  size_t at = 0;
  // The program's name: quotes group, backslashes are ordinary.
  bool quoted = false;
  while (at < line.size() && (quoted || !IsBlank(line[at]))) {
    if (line[at] == '"') quoted = !quoted;
    ++at;
  }
  std::vector<CommandWord> words;
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at >= line.size()) return words;
    CommandWord word;
    quoted = false;
    while (at < line.size() && (quoted || !IsBlank(line[at]))) {
      size_t backslashes = 0;
      while (at < line.size() && line[at] == '\\') {
        ++backslashes;
        ++at;
      }
      if (at < line.size() && line[at] == '"') {
        // Backslashes before a quote are halved: three then a quote give one backslash and a
        // literal quote; two give one backslash, and the quote toggles quoting.
        word.text.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          word.text += '"';
        } else if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
          word.text += '"';  // "" inside quotes: a quote, and still quoted
          ++at;
        } else {
          quoted = !quoted;
        }
        ++at;
        continue;
      }
      // Backslashes before anything else stay as typed.
      word.text.append(backslashes, '\\');
      if (at >= line.size() || (!quoted && IsBlank(line[at]))) break;
      if (!quoted && (line[at] == '*' || line[at] == '?')) word.wildcard = true;
      word.text += line[at++];
    }
    // A word made only of quotes, such as "", is still kept, as an empty argument.
    words.push_back(std::move(word));
  }
}

}  // namespace quillet::cli
