// The run line by line, for showing what it would change: each source line
// as read and what the run writes for it. Slower than the run; writes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "quillet/code_page.h"
#include "quillet/file_system.h"
#include "quillet/line_options.h"

namespace quillet {

struct TracedLine {
  std::string_view source;  // as read: its CR LF or LF, none on a last line without one
  bool kept = false;        // false when the filter drops the line
  std::string_view saved;   // the bytes the run writes for it (empty when dropped)
};

struct TraceResult {
  bool readFailed = false;
  SystemError error = 0;
  // TraceSourceLines: a UTF-16 source held bytes that are no UTF-16, at this
  // offset of the source (readFailed is then true, with error 0).
  bool undecodable = false;
  uint64_t undecodableOffset = 0;
};

// Calls `visit` for each line of `input` in order, up to the end of the data
// (the input's end or a Ctrl-Z); stops early when `visit` returns false.
// The lines and bytes are those the run writes with the same options.
TraceResult TraceLines(InputFile& input, const LineOptions& options, const CodePage& codePage,
                       const std::function<bool(const TracedLine&)>& visit);

// The same for a source in `codePage` as a run reads it: a byte-order mark of
// its set is no part of the first line, and a UTF-16 source is decoded (its
// lines, as read and as saved, are then UTF-8, edited as RunStreams edits a
// UTF-16 file's lines).
TraceResult TraceSourceLines(InputFile& source, const LineOptions& options,
                             const CodePage& codePage,
                             const std::function<bool(const TracedLine&)>& visit);

}  // namespace quillet
