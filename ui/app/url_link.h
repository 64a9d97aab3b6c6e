// A static text item turned into a web link: link colours that change while
// the pointer is over it and after a successful open, a hand pointer, a
// tooltip with the address, and opening the address through the shell or,
// failing that, through the program registered for ".htm" files.
#pragma once

#include <windows.h>

#include <string>

#include "attached_control.h"
#include "win_handle.h"

class CUrlLink : public dialog_layer::CAttachedControl {
 public:
  CUrlLink();
  ~CUrlLink() override;

  // Sets the visited flag and repaints the whole control.
  void MarkVisited(bool flag);

 protected:
  void PreSubclassWindow() override;
  bool PreTranslateMessage(MSG& msg) override;
  bool OnReflectedCommand(UINT notifyCode) override;
  HBRUSH OnReflectedCtlColor(HDC dc) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void SetUpLink();
  void FitToText();
  void LoadHandCursor();
  void CreateToolTip();

  void OnClicked();
  void OnMouseMove(POINT position);
  void RedrawNow();

  // Greater than 32 on success, otherwise the error code of the shell or of
  // the start of the registered program.
  static int OpenLink(const std::string& address, int showCommand);
  // The default value of rootKey\subKey into `text`; ERROR_SUCCESS, or the
  // error that stopped the read (then `text` is untouched).
  static LONG ReadRegistryDefault(HKEY rootKey, const std::string& subKey, std::string& text);
  void ReportOpenFailure(int code) const;

  COLORREF linkColor_;
  COLORREF visitedColor_;
  COLORREF hoverColor_;
  bool hovering_ = false;
  bool visited_ = false;
  std::string address_;
  dialog_layer::UniqueFont linkFont_;
  dialog_layer::UniqueCursor handCursor_;
  dialog_layer::UniqueWindow toolTip_;
};
