// The small modal window of a run that takes a while: how many bytes of the
// source are done, a bar, and the Cancel button. It ends when the run ends;
// Cancel (the button, Esc, the close box) only asks the run to stop.
#pragma once

#include <windows.h>

#include "background_run.h"
#include "dialog.h"

class CProgressDlg : public dialog_layer::CDialog {
 public:
  CProgressDlg(HWND owner, quillet::ui::BackgroundRun& run);

  // Shows the run's latest counts.
  void ShowProgress();
  // The run has ended: closes the window.
  void OnRunFinished();

 protected:
  BOOL OnInitDialog() override;
  // Enter does not close the window; only the end of the run does.
  void OnOK() override {}
  void OnCancel() override;

 private:
  quillet::ui::BackgroundRun& run_;
};
