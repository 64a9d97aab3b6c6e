// A Windows command line split into arguments as the C runtime splits it
// (spaces and tabs between arguments, "..." quoting, backslashes before a
// quote halved), noting which arguments hold * or ? typed outside quotes:
// Windows shells pass wildcards on, and the program expands those itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillet::cli {

struct CommandWord {
  std::string text;
  bool wildcard = false;  // a * or ? outside quotes
};

// Every argument after the program's name.
std::vector<CommandWord> SplitCommandLine(std::string_view line);

}  // namespace quillet::cli
