// The run from a source file to a save file, with its checks.
#pragma once

#include <string>

#include "code_page.h"
#include "file_system.h"
#include "line_options.h"
#include "run_observer.h"
#include "run_result.h"

namespace quillet {

// Checks, in this order, stopping at the first that fails: the save path
// equals the source path (SameFile); nothing matches the source path
// (SourceMissing); the source cannot be opened for reading (SourceReadError);
// the save path names the source under another spelling (SameFile); the save
// file cannot be opened (SaveWriteError). The save file is emptied only after
// the last check, so a refused run leaves both files as they were. Then runs
// RunStreams from the source to the save file, with `fileSystem` making the
// scratch files of long lines.
RunResult RunFileToFile(const std::string& sourcePath, const std::string& savePath,
                        const LineOptions& edits, const CodePage& codePage,
                        FileSystem& fileSystem = NativeFileSystem(),
                        RunObserver* observer = nullptr);

}  // namespace quillet
