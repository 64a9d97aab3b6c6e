// The main dialog: the two paths, the five line options and the commands that browse for
// files, run a modification and open the About box.
#pragma once

#include "app_context.h"

// Runs the main dialog until the user closes it.
void ShowModifierDialog(const dialog_layer::AppContext& context);
