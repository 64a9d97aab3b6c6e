#include <signal.h>

#include <atomic>

#include "cancel_signal.h"

namespace quillet::cli {
namespace {

std::atomic<int> cancelSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void OnSignal(int number) { cancelSignal.store(number); }

}  // namespace

void InstallCancelHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // The second signal finds the default action back in place.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int CancelSignal() { return cancelSignal.load(); }

}  // namespace quillet::cli
