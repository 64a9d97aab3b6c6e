// What a save path chosen in the file dialog becomes before it is stored.
#pragma once

#include <functional>
#include <string>

namespace quillet::ui {

// Lower-cases a path (the file layer's form: UTF-8 on Windows) in place by
// the system's rules.
using LowerCaseBytes = std::function<void(std::string&)>;

// Lower-cases the whole path with `lowerCase`, then appends ".txt" unless the
// last four bytes already are exactly ".txt" (in UTF-8 these bytes are never
// part of another character).
std::string FinishBrowsedSavePath(std::string path, const LowerCaseBytes& lowerCase);

}  // namespace quillet::ui
