/*
 * Converts the dialog's record into the run's LineOptions.
 */
#include "modify_settings.h"

#include "quillet/typed_words.h"

namespace quillet {

LineOptions LineOptionsOf(const ModifySettings& s, const CodePage& codePage) {
  LineOptions options;
  // A flag of 2 or -1 counts as off; only exactly 1 turns an option on.
  options.filter.on = s.filterEnabled == OPTION_ON;
  options.filter.words = SplitFilterWords(s.filterWords, codePage);
  options.replace = {s.replaceEnabled == OPTION_ON, s.replaceFrom, s.replaceTo};
  // The braced lists fill LineOptions members in their declared order, so head comes before tail
  // here although the record declares tail first.
  options.deletion = {s.deleteEnabled == OPTION_ON, s.deleteHeadCount, s.deleteTailCount};
  options.keep = {s.keepEnabled == OPTION_ON, s.keepHeadCount, s.keepTailCount};
  options.add = {s.addEnabled == OPTION_ON, s.addHead, s.addTail};
  return options;
}

}  // namespace quillet
