// Paths given on the command line of a program run under Wine.
#pragma once

#include <string>

// A path that starts with "/" is taken as a path of the Unix side of Wine (drive Z:); "/"
// becomes "\\" throughout.
std::wstring WindowsPath(std::wstring path);
