// What a save path chosen in the file dialog becomes before it is stored.
#pragma once

#include <functional>
#include <string>

namespace quillet::ui {

// Lower-cases a byte string in place by the rules of the system's code page.
using LowerCaseBytes = std::function<void(std::string&)>;

// Lower-cases the whole path with `lowerCase`, then appends ".txt" unless the
// last four bytes already are exactly ".txt".
std::string FinishBrowsedSavePath(std::string path, const LowerCaseBytes& lowerCase);

}  // namespace quillet::ui
