// The pairs of a --replace-file: one a line, FROM, a tab, TO (the first tab
// parts them; TO may hold more), LF or CR LF at the end, empty lines left
// out. The file is read as a filter file is: with a byte-order mark, or in
// UTF-8, it is converted to the files' character set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quillet/code_page.h"
#include "quillet/line_options.h"

namespace quillet::cli {

enum class ReplaceFileProblem { None, Unreadable, NotConvertible, NoTab, EmptyFrom, NoPairs };

struct ReplaceFileReading {
  std::vector<ReplacePair> pairs;
  ReplaceFileProblem problem = ReplaceFileProblem::None;
  size_t line = 0;        // NotConvertible, NoTab, EmptyFrom: the line, counted from 1
  int errorNumber = 0;    // Unreadable: the errno
};

ReplaceFileReading ReplaceFilePairs(std::string_view content);

ReplaceFileReading ReadReplaceFile(const std::string& path, const CodePage& files);

}  // namespace quillet::cli
