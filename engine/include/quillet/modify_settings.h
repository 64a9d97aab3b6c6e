// The settings of one run: the two paths and the five line options.
#pragma once

#include <cstdint>
#include <string>

#include "quillet/line_options.h"

namespace quillet {

// Field order follows the main dialog's exchange order. An option is on only
// when its flag equals 1. Counts may be zero or negative; each edit says what
// it does with them. Texts are bytes in the files' code page, used as typed.
struct ModifySettings {
  int32_t addEnabled = 0;
  int32_t deleteEnabled = 0;
  int32_t replaceEnabled = 0;
  int32_t filterEnabled = 0;
  std::string addTail;
  std::string addHead;
  int32_t deleteTailCount = 0;
  int32_t deleteHeadCount = 0;
  std::string replaceTo;
  std::string replaceFrom;
  std::string savePath;
  std::string filterWords;
  std::string sourcePath;
  int32_t keepEnabled = 0;
  int32_t keepTailCount = 0;
  int32_t keepHeadCount = 0;
};

constexpr int32_t OPTION_ON = 1;

// The run's options as the settings give them: an option is on when its flag
// equals 1.
LineOptions LineOptionsOf(const ModifySettings& settings);

}  // namespace quillet
