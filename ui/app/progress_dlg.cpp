/*
 * Shows a background run's progress in a modal CDialog. OnInitDialog sets the bar's range and the
 * first counts, and the owner then calls ShowProgress with each new report and OnRunFinished at
 * the end. Once a cancel has been asked for, ShowProgress stops writing, so the cancelling text
 * that OnCancel puts up stays on screen.
 */
#include "progress_dlg.h"

#include <commctrl.h>

#include "resource.h"
#include "run_progress.h"
#include "text_convert.h"

namespace {
constexpr const char* CANCELLING_TEXT = "正在取消…";
}

CProgressDlg::CProgressDlg(HWND owner, quillet::ui::BackgroundRun& run)
    : CDialog(IDD_PROGRESS, owner), run_(run) {}

BOOL CProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SendDlgItemMessageW(hwnd(), IDC_PROGRESS_BAR, PBM_SETRANGE32, 0,
                        quillet::ui::PROGRESS_BAR_RANGE);
  ShowProgress();
  // The end may have been told before this window existed.
  if (run_.finished()) EndDialog(IDOK);
  return TRUE;
}

void CProgressDlg::ShowProgress() {
  // After a cancel request the text field holds the cancelling text, and returning here keeps
  // later reports from overwriting it.
  if (run_.progress().cancelRequested()) return;
  const quillet::ui::RunProgress::Counts counts = run_.progress().counts();
  const std::wstring text =
      dialog_layer::Utf8ToWide(quillet::ui::ProgressText(counts.bytesDone, counts.totalBytes));
  ::SetDlgItemTextW(hwnd(), IDC_PROGRESS_TEXT, text.c_str());
  ::SendDlgItemMessageW(hwnd(), IDC_PROGRESS_BAR, PBM_SETPOS,
                        quillet::ui::ProgressPermille(counts.bytesDone, counts.totalBytes), 0);
}

void CProgressDlg::OnRunFinished() { EndDialog(IDOK); }

void CProgressDlg::OnCancel() {
  // A second Cancel, from the button, Esc or the close box, adds nothing once the run has been
  // asked to stop.
  if (run_.progress().cancelRequested()) return;
  run_.RequestCancel();
  ::SetDlgItemTextW(hwnd(), IDC_PROGRESS_TEXT, dialog_layer::Utf8ToWide(CANCELLING_TEXT).c_str());
}
