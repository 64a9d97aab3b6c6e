// The small modal window of a run that takes a while: the bytes done with the percentage,
// the time left, a bar, and the Cancel button; the main dialog's taskbar button shows the
// same bar. It ends when the run ends; Cancel (the button, Esc, the close box) only asks the
// run to stop. Its minimize box minimizes the main dialog, which takes this window with it.
#pragma once

#include <windows.h>

#include <chrono>

#include "app_context.h"
#include "background_run.h"
#include "taskbar_button.h"

struct ProgressWindow {
  quillet::ui::BackgroundRun& run;
  dialog_layer::TaskbarButton& taskbar;
  std::chrono::steady_clock::time_point started;
  HWND window = nullptr;  // while it is open
};

// Runs the progress window over `owner` until the run has ended. -1 when the window could
// not be made. `progress.window` is set while it is open, so that the owner can hand on the
// run's reports (ShowRunProgress, EndProgressWindow).
INT_PTR ShowProgressWindow(const dialog_layer::AppContext& context, HWND owner,
                           ProgressWindow& progress);

// Shows the run's latest counts.
void ShowRunProgress(ProgressWindow& progress);

// The run has ended: closes the window.
void EndProgressWindow(ProgressWindow& progress);
