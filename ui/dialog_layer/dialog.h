// A modal dialog made from a dialog template resource.
//
// DoModal runs the dialog's own message loop, so that controls bound to its
// items see their messages first (PreTranslateMessage) and F1 becomes the
// Help command. Derived classes get their messages through OnCommand and
// OnMessage; notifications and colour requests of bound controls go to the
// controls first.
#pragma once

#include <windows.h>

#include <vector>

#include "data_exchange.h"

namespace dialog_layer {

class CAttachedControl;

class CDialog {
 public:
  CDialog(UINT templateId, HWND owner);
  virtual ~CDialog();
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Creates the dialog, disables its owner, runs the loop until EndDialog,
  // and destroys the window. Returns the EndDialog result, or -1 when the
  // dialog could not be created.
  INT_PTR DoModal();
  void EndDialog(INT_PTR result);

  HWND hwnd() const { return hwnd_; }
  UINT templateId() const { return templateId_; }
  HWND GetDlgItem(int id) const { return ::GetDlgItem(hwnd_, id); }

  // TRUE: the collect exchange (controls to fields), which returns FALSE when
  // it stopped at a rejected field. FALSE: the show exchange.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // Moves the keyboard focus to `field` as the Tab key would, and selects its whole text.
  void FocusAndSelectAll(HWND field);

  // Binds `control` to item `id` unless it is bound already.
  bool BindControl(int id, CAttachedControl& control);

 protected:
  // Runs the show exchange. TRUE lets the dialog manager focus the first
  // tab stop.
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange& dx);
  // IDOK: collect, and close only when every field was accepted.
  virtual void OnOK();
  // IDCANCEL: close.
  virtual void OnCancel();

  // A WM_COMMAND that no bound control handled; true when handled. Commands
  // left unhandled here go to OnOK, OnCancel or the application object.
  virtual bool OnCommand(UINT /*id*/, UINT /*notifyCode*/) { return false; }

  // Any other message; true when handled, `result` being the dialog
  // procedure's answer. Unhandled messages get the default processing.
  virtual bool OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                         INT_PTR& /*result*/) {
    return false;
  }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleCommand(UINT id, UINT notifyCode, HWND control);
  bool PreTranslate(MSG& msg);
  void CenterWindow();
  CAttachedControl* BoundControlOf(HWND window) const;

  UINT templateId_;
  HWND owner_;
  HWND hwnd_ = nullptr;
  bool ended_ = false;
  INT_PTR result_ = -1;
  std::vector<CAttachedControl*> boundControls_;
};

}  // namespace dialog_layer
