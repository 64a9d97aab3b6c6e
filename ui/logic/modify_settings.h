// The main dialog's record of one run: the two paths and the line options as
// its controls hold them.
#pragma once

#include <cstdint>
#include <string>

#include "quillet/code_page.h"
#include "quillet/line_options.h"

namespace quillet {

// Field order follows the main dialog's exchange order. An option is on only
// when its flag equals 1. Counts may be zero or negative; each edit says what
// it does with them. Texts are bytes in the files' code page, used as typed;
// the filter's words are one text, ";;" between words.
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

// The run's options as the record gives them: an option is on when its flag
// equals 1, and the filter's text is cut into words (quillet/typed_words.h).
// The dialog has no match switches: they stay off, and lines end in CR LF.
LineOptions LineOptionsOf(const ModifySettings& settings, const CodePage& codePage);

}  // namespace quillet
