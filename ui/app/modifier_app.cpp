#include "modifier_app.h"

#include "modifier_dlg.h"

// The process's one application object.
CModifierApp theApp;

BOOL CModifierApp::InitInstance() {
  EnableControlContainer();

  {
    CModifierDlg dialog;
    SetMainWindow(&dialog);
    dialog.DoModal();
    SetMainWindow(nullptr);
  }
  // FALSE: no message loop of the application's own; the process ends.
  return FALSE;
}
