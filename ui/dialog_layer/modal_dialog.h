// A modal dialog from a template, run by a message loop of the program's own, so that
// whoever runs it may look at each message before it is dispatched (a tooltip's relay, F1).
//
// The dialog procedure is the caller's: it gets its data pointer as the WM_INITDIALOG
// lParam, keeps it (DialogData) and ends the dialog with EndModalDialog.
#pragma once

#include <windows.h>

#include <functional>

namespace dialog_layer {

struct ModalDialogRequest {
  HINSTANCE instance = nullptr;
  UINT templateId = 0;
  HWND owner = nullptr;
  DLGPROC procedure = nullptr;
  void* data = nullptr;
  // Offered every message of the thread before it is dispatched; true when it was consumed.
  std::function<bool(MSG& msg)> preTranslate;
};

// Creates the dialog, disables its owner, runs the loop until EndModalDialog and destroys
// the window. Returns EndModalDialog's result, or -1 when the dialog could not be created.
INT_PTR RunModalDialog(const ModalDialogRequest& request);

// Ends the loop of `dialog` with `result`; the window goes when the loop returns.
void EndModalDialog(HWND dialog, INT_PTR result);

// The data pointer of a dialog run by RunModalDialog: stored on WM_INITDIALOG, read on
// every later message (null before it).
template <typename Data>
Data* DialogData(HWND dialog, UINT message, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    return reinterpret_cast<Data*>(lParam);
  }
  return reinterpret_cast<Data*>(::GetWindowLongPtrW(dialog, DWLP_USER));
}

// Centres `dialog` over its owner when the owner is shown and not minimized, else on the
// work area of its monitor, keeping it whole on the work area where it fits. Dialogs without
// DS_CENTER call it while they handle WM_INITDIALOG.
void CenterDialog(HWND dialog);

// Moves the keyboard focus to `field` as the Tab key would, and selects its whole text.
void FocusAndSelectAll(HWND dialog, HWND field);

// A procedure's answer to a message whose result goes in DWLP_MSGRESULT.
INT_PTR AnswerDialogMessage(HWND dialog, LRESULT result);

// True for a plain F1 key press (no Shift, Ctrl or Alt held).
bool IsHelpKey(const MSG& msg);

}  // namespace dialog_layer
