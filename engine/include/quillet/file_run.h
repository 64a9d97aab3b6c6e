// The run from a source file to a save file, with its checks, and how runs
// at once share the processor's threads.
#pragma once

#include <cstddef>
#include <string>

#include "quillet/code_page.h"
#include "quillet/file_system.h"
#include "quillet/line_options.h"
#include "quillet/run_observer.h"
#include "quillet/run_parts.h"
#include "quillet/run_result.h"

namespace quillet {

// What a source may be: a regular file (the dialog's sources, and every run
// of RunFileToFile), or also a pipe, FIFO, device or terminal, opened
// blocking (the command line's).
enum class SourceKind { RegularFile, Stream };

struct OpenedSource {
  OpenedInput input;  // input.file is null when a check failed
  RunResult failure;  // then: the outcome, the file and the system's reason
};

// The source checks, stopping at the first that fails: nothing matches the
// path (SourceMissing); it cannot be opened for reading as `kind` allows
// (SourceReadError, with the system's reason).
OpenedSource OpenSource(const std::string& path, FileSystem& fileSystem,
                        SourceKind kind = SourceKind::RegularFile);

// How `files` files run at once share `threads` threads (0: one per
// processor): as many files at once as there are threads, at most, and the
// threads left to each file for its parts. With 0, a file's parts run only on
// the processors that no other program keeps busy now.
struct ThreadShare {
  unsigned threads = 1;  // in all, at least 1
  size_t filesAtOnce = 1;
  RunParts parts;  // each file's
};
ThreadShare ShareThreads(unsigned threads, size_t files);

// Checks, in this order, stopping at the first that fails: the save path
// equals the source path (SameFile); the source checks of OpenSource;
// the save path names the source under another spelling (SameFile); the save
// file cannot be opened (SaveWriteError). The save file is emptied only after
// the last check, so a refused run leaves both files as they were. Then runs
// RunStreams from the source to the save file, with `fileSystem` making the
// scratch files of long lines.
RunResult RunFileToFile(const std::string& sourcePath, const std::string& savePath,
                        const LineOptions& edits, const CodePage& codePage,
                        FileSystem& fileSystem = NativeFileSystem(),
                        RunObserver* observer = nullptr, const RunParts& parts = {});

// The same run from a source the caller has opened (a stream, or standard
// input): the checks from the save path's on. `source.file` must be set.
RunResult RunInputToFile(OpenedInput source, const std::string& savePath,
                         const LineOptions& edits, const CodePage& codePage,
                         FileSystem& fileSystem = NativeFileSystem(),
                         RunObserver* observer = nullptr, const RunParts& parts = {});

struct InPlaceRun {
  RunResult result;
  bool unchanged = false;  // the result equals the file: nothing was replaced
};

// Runs the regular file at `path` onto itself: the result goes to a
// temporary file beside it, compared with the file while it is written, and
// replaces the file (keeping its mode, and owner where allowed) only when the
// run succeeded and the result differs. With `backupPath` not empty, the old
// file is kept under that name (a hard link made just before the replace).
// Any failure or cancel leaves the file as it was and no temporary file.
InPlaceRun RunFileInPlace(const std::string& path, const std::string& backupPath,
                          const LineOptions& edits, const CodePage& codePage,
                          FileSystem& fileSystem = NativeFileSystem(),
                          RunObserver* observer = nullptr, const RunParts& parts = {});

}  // namespace quillet
