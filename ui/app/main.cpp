// The program's entry point: one modal dialog, then the process ends.
#include <windows.h>
#include <commctrl.h>

#include "app_context.h"
#include "modifier_dialog.h"
#include "taskbar_button.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // The tooltip of the About box's link and the progress bar are common controls.
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof(classes);
  classes.dwICC = ICC_WIN95_CLASSES;
  ::InitCommonControlsEx(&classes);
  // The taskbar button's progress is a COM interface.
  const dialog_layer::ComApartment com;

  const dialog_layer::AppContext context = dialog_layer::MakeAppContext(instance);
  ShowModifierDialog(context);
  return 0;
}
