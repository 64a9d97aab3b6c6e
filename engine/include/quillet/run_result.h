// What a run returns: how it ended, what it did, and the system's reason for a
// failure. The texts shown for it belong to the front ends.
#pragma once

#include <cstdint>

#include "quillet/file_system.h"

namespace quillet {

enum class RunOutcome {
  Success,
  SourcePathInvalid,  // the dialog's path-length check of the source
  SavePathInvalid,    // the dialog's path-length check of the save file
  SameFile,           // the save path names the source
  SourceMissing,      // nothing matches the source path
  SourceReadError,    // the source cannot be opened or read
  SaveWriteError,     // the save file cannot be opened, written or closed
  Cancelled,          // the observer asked to stop
  OutOfMemory,        // the run needed more memory than the system gave; nothing was saved
  // A UTF-16 source with an odd last byte or an unpaired surrogate, at
  // `undecodableOffset`; nothing was saved.
  SourceNotDecodable,
  // A character the save's character set lacks (output in another encoding),
  // in the source line `unencodableLine`; nothing was saved.
  SaveNotEncodable,
};

// Which file a failure concerns; Scratch: a scratch file in the system's
// folder for temporary files (TemporaryFolder()).
enum class RunFile { None, Source, Save, Scratch };

struct RunResult {
  RunOutcome outcome = RunOutcome::Success;
  int64_t linesWritten = 0;
  uint64_t bytesRead = 0;     // taken from the source (up to where the run stopped)
  uint64_t bytesWritten = 0;  // handed to the save file
  SystemError systemError = 0;
  RunFile failedFile = RunFile::None;
  // The data ended at a Ctrl-Z (0x1A) byte at this offset of the source; -1
  // when it did not. The bytes after it are not read as lines:
  // `bytesAfterCtrlZ` of them are known to be there (all of them for a
  // regular file; for a stream, those that came in the same read).
  int64_t ctrlZOffset = -1;
  uint64_t bytesAfterCtrlZ = 0;
  // SourceNotDecodable: the byte offset in the source of the first bytes that
  // are no UTF-16 (the odd last byte, or the unpaired surrogate).
  uint64_t undecodableOffset = 0;
  // SaveNotEncodable: the number (from 1) of the source line that holds the
  // first character the save's character set lacks.
  int64_t unencodableLine = 0;

  bool succeeded() const { return outcome == RunOutcome::Success; }
};

}  // namespace quillet
