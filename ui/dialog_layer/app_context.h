// What every window of the program needs to know about the process: the module its
// resources come from and the name its own message boxes carry. WinMain makes it once and
// hands it to the dialogs it opens.
#pragma once

#include <windows.h>

#include <string>

namespace dialog_layer {

struct AppContext {
  HINSTANCE instance = nullptr;
  std::wstring executablePath;
  // The executable's file name without folder and extension: the caption of the message
  // boxes that are not the program's own reports.
  std::wstring displayName;
};

AppContext MakeAppContext(HINSTANCE instance);

}  // namespace dialog_layer
