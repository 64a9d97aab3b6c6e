// The About box: names the program and holds the link to its web page.
#pragma once

#include <windows.h>

#include "dialog.h"
#include "url_link.h"

class CAboutDlg : public dialog_layer::CDialog {
 public:
  explicit CAboutDlg(HWND owner);

 protected:
  void DoDataExchange(dialog_layer::CDataExchange& dx) override;

 private:
  CUrlLink link_;
};
