// Runs a parsed command over its files: one SOURCE to one SAVE (either may be
// "-"), many sources to an output folder or in place, or a dry run of any of
// these; reports on standard error and returns the exit status.
#pragma once

#include "quillet/code_page.h"
#include "command_line.h"
#include "quillet/line_options.h"
#include "terminal.h"

namespace quillet::cli {

constexpr int EXIT_SUCCESS_RUN = 0;
constexpr int EXIT_RUN_FAILED = 1;
constexpr int EXIT_USAGE = 2;
// After a cancel by a signal: 128 + its number, as shells report it.
constexpr int EXIT_SIGNAL_BASE = 128;

// `options` are the line options with the filter's words composed and every
// text in the files' encoding; the command's paths as the engine opens them.
int RunCommand(const Terminal& terminal, const CommandLine& command, const LineOptions& options,
               const CodePage& codePage);

}  // namespace quillet::cli
