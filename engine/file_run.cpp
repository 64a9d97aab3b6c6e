#include "file_run.h"

#include "run_core.h"

namespace quillet {
namespace {

RunResult Failure(RunOutcome outcome, RunFile file = RunFile::None, SystemError error = 0) {
  RunResult result;
  result.outcome = outcome;
  result.failedFile = file;
  result.systemError = error;
  return result;
}

}  // namespace

RunResult RunFileToFile(const std::string& sourcePath, const std::string& savePath,
                        const LineOptions& edits, const CodePage& codePage,
                        FileSystem& fileSystem, RunObserver* observer) {
  if (savePath == sourcePath) return Failure(RunOutcome::SameFile, RunFile::Save);
  if (!fileSystem.AnyEntryMatches(sourcePath)) {
    return Failure(RunOutcome::SourceMissing, RunFile::Source);
  }
  OpenedInput source = fileSystem.OpenForReading(sourcePath);
  if (source.file == nullptr) {
    return Failure(RunOutcome::SourceReadError, RunFile::Source, source.error);
  }

  // Another spelling of the source (a link, another letter case, a relative
  // path) is refused before the save file is opened, and again on the open
  // file, so that a link swapped in between cannot have the source emptied.
  FileIdentity named;
  if (fileSystem.IdentityOf(savePath, named) && named == source.identity) {
    return Failure(RunOutcome::SameFile, RunFile::Save);
  }
  OpenedSave save = fileSystem.OpenForSaving(savePath);
  if (save.file == nullptr) return Failure(RunOutcome::SaveWriteError, RunFile::Save, save.error);
  if (save.identity == source.identity) return Failure(RunOutcome::SameFile, RunFile::Save);
  if (!save.file->Truncate()) {
    return Failure(RunOutcome::SaveWriteError, RunFile::Save, save.file->LastError());
  }
  LongLineSettings longLines;
  longLines.scratchFiles = &fileSystem;
  RunResult result = RunStreams(*source.file, *save.file, edits, codePage, observer, longLines);
  if (result.succeeded() && !save.file->Commit()) {
    result.outcome = RunOutcome::SaveWriteError;
    result.failedFile = RunFile::Save;
    result.systemError = save.file->LastError();
  }
  return result;
}

}  // namespace quillet
