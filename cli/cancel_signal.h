// Ctrl-C and termination requests as a cancel of the runs under way.
//
// The first SIGINT or SIGTERM (Ctrl-C, Ctrl-Break or closing the console on
// Windows) only sets a flag that the runs' observers check, so that each run
// stops before its next block and removes its temporary file; a second one
// ends the process at once. The flag is the one piece of state the process
// shares with a signal handler, so it lives here and nowhere else (the file
// layer keeps the names of its temporary files for the second signal).
#pragma once

namespace quillet::cli {

// Installs the handlers; call once, before the runs start.
void InstallCancelHandlers();

// The signal number that asked to stop (SIGINT 2, SIGTERM 15), or 0.
int CancelSignal();

}  // namespace quillet::cli
