/*
 * Shows the About box with its link control bound to `link_`.
 */
#include "about_dlg.h"

#include "resource.h"

CAboutDlg::CAboutDlg(HWND owner) : CDialog(IDD_ABOUTBOX, owner) {}

void CAboutDlg::DoDataExchange(dialog_layer::CDataExchange& dx) {
  dx.Control(IDC_ABOUT_LINK, link_);
}
