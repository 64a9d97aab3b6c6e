// The texts of the message shown when a link cannot be opened.
#pragma once

#include <string>

namespace quillet::ui {

// The explanation of a ShellExecute or WinExec result of 32 or less; codes
// without a text of their own get "Unknown Error (<code>) occurred.".
std::string OpenFailureText(int code);

// The whole message: a heading, an empty line, the explanation.
std::string OpenFailureMessage(int code);

}  // namespace quillet::ui
