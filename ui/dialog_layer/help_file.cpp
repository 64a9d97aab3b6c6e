#include "help_file.h"

namespace dialog_layer {

void ShowHelpTopic(const AppContext& context, HWND window, UINT templateId) {
  std::wstring helpFile = context.executablePath;
  const size_t slash = helpFile.find_last_of(L"\\/:");
  helpFile.erase(slash == std::wstring::npos ? 0 : slash + 1);
  helpFile += context.displayName + L".HLP";
  // The result is not examined: the program ships no help file, and a missing viewer must
  // not disturb the dialog.
  ::WinHelpW(window, helpFile.c_str(), HELP_CONTEXT, HELP_CONTEXT_RESOURCE_BASE + templateId);
}

}  // namespace dialog_layer
