#include <windows.h>

#include <atomic>

#include "cancel_signal.h"
#include "quillet/file_system.h"

namespace quillet::cli {
namespace {

constexpr int SIGNAL_INTERRUPT = 2;
constexpr int SIGNAL_TERMINATE = 15;

std::atomic<int> cancelSignal{0};
std::atomic<bool> heard{false};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  // The second event is left to the default handler, which ends the process,
  // once the temporary files are marked to go with it.
  if (heard.exchange(true)) {
    RemoveTemporaryFiles();
    return FALSE;
  }
  cancelSignal.store(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGNAL_INTERRUPT
                                                                        : SIGNAL_TERMINATE);
  return TRUE;
}

}  // namespace

void InstallCancelHandlers() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

int CancelSignal() { return cancelSignal.load(); }

}  // namespace quillet::cli
