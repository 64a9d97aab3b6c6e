// F1: the help viewer asked for a dialog's topic in the help file named like the executable.
#pragma once

#include <windows.h>

#include "app_context.h"

namespace dialog_layer {

// Help contexts of dialogs are their template id plus this base.
constexpr DWORD HELP_CONTEXT_RESOURCE_BASE = 0x20000;

// Asks the help viewer for the topic of template `templateId` in "<folder>\<display name>.HLP",
// for `window`. Nothing happens where no viewer answers.
void ShowHelpTopic(const AppContext& context, HWND window, UINT templateId);

}  // namespace dialog_layer
