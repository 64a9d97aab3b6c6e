// A unified diff of a source against what a run would write, built line by
// line from the run's trace, with the counts of the lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/line_trace.h"

namespace quillet::cli {

struct LineCounts {
  int64_t read = 0;
  int64_t written = 0;
  int64_t changed = 0;  // kept, with other bytes than the source line
  int64_t dropped = 0;  // left out by the filter
};

class ChangeDiff {
 public:
  // `show` turns a line's bytes (no line end) into text for the terminal.
  // At most `maxHunks` hunks are kept; "..." then stands for the rest.
  ChangeDiff(std::function<std::string(std::string_view)> show, size_t maxHunks = 20,
             size_t context = 3);

  void Add(const TracedLine& line);

  // The hunks ("@@ -a,b +c,d @@" and their lines), empty when nothing
  // changes; call once, after the last line.
  std::string Finish();
  const LineCounts& counts() const { return counts_; }

 private:
  struct Shown {
    std::string text;      // the line as shown, without its prefix
    bool noLineEnd = false;
  };
  Shown ShowLine(std::string_view bytes, bool showEnd) const;
  void OpenHunk();
  void FlushChange();
  void CloseHunk(size_t contextLines);
  void Put(char prefix, const Shown& line);

  std::function<std::string(std::string_view)> show_;
  size_t maxHunks_;
  size_t context_;
  LineCounts counts_;

  int64_t oldLine_ = 1;  // the number of the next line on each side
  int64_t newLine_ = 1;
  std::vector<Shown> before_;  // unchanged lines before the next change
  std::vector<Shown> after_;   // unchanged lines since the last change of the open hunk
  std::vector<Shown> removed_, added_;  // the change being gathered
  bool open_ = false;
  int64_t oldStart_ = 0, newStart_ = 0, oldCount_ = 0, newCount_ = 0;
  std::string hunk_;
  std::string out_;
  size_t hunks_ = 0;
  bool cut_ = false;
};

}  // namespace quillet::cli
