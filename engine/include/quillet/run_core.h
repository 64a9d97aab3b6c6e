// The run over streams: every front end's way in.
#pragma once

#include "quillet/code_page.h"
#include "quillet/file_system.h"
#include "quillet/line_options.h"
#include "quillet/long_lines.h"
#include "quillet/run_observer.h"
#include "quillet/run_parts.h"
#include "quillet/run_result.h"

namespace quillet {

// Reads `input` once in text mode, drops the lines the word filter rejects,
// edits the rest and writes them to `output` in text mode, then closes
// `output`. Standard input and output, pipes, files and memory buffers all
// serve, and lines of any length (see LongLineSettings). Never throws: the
// result says how the run ended and, for a failure, which side failed and the
// system's reason; a run that memory does not suffice for ends as OutOfMemory.
//
// The observer (optional) hears of each block and may cancel; a cancel is
// honoured before the next block. With `parts` allowing more than one thread,
// a regular file large enough is run in parts at once, with the same result.
RunResult RunStreams(InputFile& input, OutputFile& output, const LineOptions& edits,
                     const CodePage& codePage, RunObserver* observer = nullptr,
                     const LongLineSettings& longLines = {}, const RunParts& parts = {});

}  // namespace quillet
