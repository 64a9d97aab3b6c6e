// The application object of Quillet: shows the main dialog and ends.
#pragma once

#include "win_app.h"

class CModifierApp : public dialog_layer::CWinApp {
 protected:
  BOOL InitInstance() override;
};
