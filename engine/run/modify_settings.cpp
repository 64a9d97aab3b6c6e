#include "quillet/modify_settings.h"

namespace quillet {

LineOptions LineOptionsOf(const ModifySettings& s) {
  LineOptions options;
  options.filter = {s.filterEnabled == OPTION_ON, s.filterWords};
  options.replace = {s.replaceEnabled == OPTION_ON, s.replaceFrom, s.replaceTo};
  options.deletion = {s.deleteEnabled == OPTION_ON, s.deleteHeadCount, s.deleteTailCount};
  options.keep = {s.keepEnabled == OPTION_ON, s.keepHeadCount, s.keepTailCount};
  options.add = {s.addEnabled == OPTION_ON, s.addHead, s.addTail};
  // The dialog has no match switches: they stay off.
  return options;
}

}  // namespace quillet
