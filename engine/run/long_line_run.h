// One line too long to hold in memory, through the word filter and the
// edits to the save file: the filter reads the line first; then each edit
// but the last writes its result to a scratch file that the next one reads,
// and the last writes to the save file.
#pragma once

#include <memory>
#include <vector>

#include "quillet/code_page.h"
#include "edits/line_edit_rule.h"
#include "run/long_line.h"
#include "io/text_line_writer.h"
#include "search/line_filter.h"

namespace quillet {

enum class LongLineResult { Written, Dropped, Failed };

// `filter` is null when the filter is off. Failed after a failure recorded
// in `work` or a failed write (the writer's Failed() tells).
LongLineResult RunLongLine(LongLine& line, const std::vector<std::unique_ptr<LineEditRule>>& edits,
                           const LineFilter* filter, const CodePage& codePage,
                           TextLineWriter& writer, LongLineWork& work);

}  // namespace quillet
