// The system's own text for an error code, in the user's language.
#pragma once

#include <windows.h>

#include <string>

namespace dialog_layer {

// FormatMessageW's text for a GetLastError code in the user's language, as UTF-8 without
// its line end; empty when the system has none.
std::string SystemErrorText(DWORD code);

}  // namespace dialog_layer
