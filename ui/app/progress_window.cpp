/*
 * Runs the progress display as a plain dialog procedure over a ProgressWindow that the caller
 * owns, with a time-left line and the taskbar button's bar. ShowProgressWindow runs the modal
 * loop, and while the window is open the procedure keeps progress.window set, so ShowRunProgress
 * and EndProgressWindow, called by the owner with each report, can reach the items. Cancel only
 * asks the run to stop. The window ends through EndModalDialog, either from WM_INITDIALOG when the
 * run has already finished or from EndProgressWindow.
 */
#include "progress_window.h"

#include <commctrl.h>

#include "modal_dialog.h"
#include "resource.h"
#include "run_progress.h"
#include "standard_ids.h"
#include "text_convert.h"

namespace {

constexpr const char* CANCELLING_TEXT = "正在取消…";

// Asks the run to stop once, and later calls return early. The time-left field is emptied because
// a remaining time no longer applies to a run that is stopping.
void RequestCancel(ProgressWindow& progress) {
  if (progress.run.progress().cancelRequested()) return;
  progress.run.RequestCancel();
  ::SetDlgItemTextW(progress.window, IDC_PROGRESS_TEXT,
                    dialog_layer::Utf8ToWide(CANCELLING_TEXT).c_str());
  ::SetDlgItemTextW(progress.window, IDC_PROGRESS_TIME, L"");
}

INT_PTR CALLBACK ProgressWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages for which no ProgressWindow is found get the default handling.
  auto* progress = dialog_layer::DialogData<ProgressWindow>(window, message, lParam);
  if (progress == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      // Set before ShowRunProgress, which writes nothing to the items while window is null.
      progress->window = window;
      ::SendDlgItemMessageW(window, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0,
                            quillet::ui::PROGRESS_BAR_RANGE);
      ShowRunProgress(*progress);
      dialog_layer::CenterDialog(window);
      // The end may have been told before this window existed.
      if (progress->run.finished()) dialog_layer::EndModalDialog(window, IDOK);
      return TRUE;
    case WM_COMMAND:
      // Enter does not close the window; only the end of the run does.
      if (LOWORD(wParam) == IDCANCEL) RequestCancel(*progress);
      return LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK;
    case WM_SYSCOMMAND:
      // The main dialog has no minimize box of its own; this one stands in for it.
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        ::ShowWindow(::GetWindow(window, GW_OWNER), SW_MINIMIZE);
        // Answered as handled, so the progress window is not minimized on its own; it goes along
        // with its owner instead.
        return dialog_layer::AnswerDialogMessage(window, 0);
      }
      return FALSE;
    case WM_DESTROY:
      // Cleared so that reports arriving after the window is gone skip the items, and
      // EndProgressWindow does nothing.
      progress->window = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR ShowProgressWindow(const dialog_layer::AppContext& context, HWND owner,
                           ProgressWindow& progress) {
  dialog_layer::ModalDialogRequest request;
  request.instance = context.instance;
  request.templateId = IDD_PROGRESS;
  request.owner = owner;
  request.procedure = &ProgressWindowProc;
  request.data = &progress;
  // In this window's loop, F1 is sent to the owner as the help command and is not dispatched here.
  request.preTranslate = [owner](MSG& msg) {
    if (!dialog_layer::IsHelpKey(msg)) return false;
    ::SendMessageW(owner, WM_COMMAND, MAKEWPARAM(dialog_layer::HELP_COMMAND_ID, 0), 0);
    return true;
  };
  return dialog_layer::RunModalDialog(request);
}

void ShowRunProgress(ProgressWindow& progress) {
  const quillet::ui::RunProgress::Counts counts = progress.run.progress().counts();
  // The taskbar is updated only when the total is positive, and it is updated even when the window
  // is closed or a cancel has been asked for.
  if (counts.totalBytes > 0) {
    progress.taskbar.ShowProgress(counts.bytesDone, static_cast<ULONGLONG>(counts.totalBytes));
  }
  // From here on the window's items are written, so the window must be open and must not be
  // showing the cancelling text.
  if (progress.window == nullptr || progress.run.progress().cancelRequested()) return;
  const std::wstring text =
      dialog_layer::Utf8ToWide(quillet::ui::ProgressText(counts.bytesDone, counts.totalBytes));
  ::SetDlgItemTextW(progress.window, IDC_PROGRESS_TEXT, text.c_str());
  // The time left comes from the bytes done, the total and the time elapsed since
  // progress.started, which this code never sets, so the caller must set it before the run.
  const std::wstring timeLeft = dialog_layer::Utf8ToWide(quillet::ui::TimeLeftText(
      counts.bytesDone, counts.totalBytes, std::chrono::steady_clock::now() - progress.started));
  ::SetDlgItemTextW(progress.window, IDC_PROGRESS_TIME, timeLeft.c_str());
  ::SendDlgItemMessageW(progress.window, IDC_PROGRESS_BAR, PBM_SETPOS,
                        quillet::ui::ProgressPermille(counts.bytesDone, counts.totalBytes), 0);
}

void EndProgressWindow(ProgressWindow& progress) {
  if (progress.window != nullptr) dialog_layer::EndModalDialog(progress.window, IDOK);
}
