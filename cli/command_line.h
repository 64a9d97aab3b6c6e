// Parses the arguments of the quillet command into run settings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "modify_settings.h"

namespace quillet::cli {

struct CommandLine {
  ModifySettings settings;
  std::optional<std::string> encoding;  // as given with --encoding
  bool quiet = false;
  bool help = false;
  bool version = false;
};

struct ParseResult {
  CommandLine command;
  std::string error;  // non-empty for bad usage
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

extern const char* const HELP_TEXT;

}  // namespace quillet::cli
