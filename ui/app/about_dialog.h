// The About box: names the program and holds the link to its web page.
#pragma once

#include <windows.h>

#include "app_context.h"

// Runs the About box modally over `owner`; F1 in it asks for the help of `helpWindow`.
void ShowAboutDialog(const dialog_layer::AppContext& context, HWND owner, HWND helpWindow);
