// The line loop of a run: reads every line of the source, drops those the word
// filter rejects, edits the rest and writes them.
//
// Its result is the same as calling TextLineReader::ReadLine, the filter,
// LineEditor::Apply and TextLineWriter::Write for each line in turn; it only
// takes shortcuts where that cannot change a byte: the identity and replace
// runs copy whole blocks, single-edit runs write each line straight into the
// writer's buffer, and a filter run looks for its words in the raw block so
// that lines without any word are never cut out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quillet/code_page.h"
#include "quillet/file_system.h"
#include "quillet/line_options.h"
#include "quillet/long_lines.h"
#include "run/long_line.h"
#include "quillet/run_observer.h"
#include "io/text_line_reader.h"
#include "io/text_line_writer.h"

namespace quillet {

struct LineLoopResult {
  int64_t linesWritten = 0;
  bool cancelled = false;
  LongLineFailure failure;  // a long line's source read or scratch file failed
  // The last long line met: its offset in the source and its length without
  // the line end (what a failure.tooLong names).
  int64_t longLineOffset = -1;
  uint64_t longLineBytes = 0;
};


// Runs until the end of the data, the first failed write (the writer's
// Failed() tells), a read error (the reader's Failed()) or a cancel by the
// observer, which hears of each block (`totalBytes` is the source's size, -1
// when unknown), or a failure of a long line (in the result). The reader's
// long-line limit decides which lines are long.
LineLoopResult RunLineLoop(TextLineReader& reader, TextLineWriter& writer,
                           const LineOptions& options, const CodePage& codePage,
                           RunObserver* observer = nullptr, int64_t totalBytes = -1,
                           const LongLineSettings& longLines = {});

}  // namespace quillet
