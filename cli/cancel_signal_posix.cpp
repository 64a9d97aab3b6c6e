#include <signal.h>

#include <atomic>

#include "cancel_signal.h"
#include "quillet/file_system.h"

namespace quillet::cli {
namespace {

std::atomic<int> cancelSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

// The first signal asks the runs to stop; the second ends the program at
// once, removing first the temporary files that have a name.
void OnSignal(int number) {
  if (cancelSignal.exchange(number) == 0) return;
  RemoveTemporaryFiles();
  ::signal(number, SIG_DFL);
  ::raise(number);
}

}  // namespace

void InstallCancelHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int CancelSignal() { return cancelSignal.load(); }

}  // namespace quillet::cli
