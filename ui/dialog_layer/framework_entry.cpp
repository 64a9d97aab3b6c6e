// The program's entry point: hands control to the application object.
#include <windows.h>

#include "win_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  dialog_layer::CWinApp* application = dialog_layer::CWinApp::Current();
  return application != nullptr ? application->Run(instance) : 1;
}
