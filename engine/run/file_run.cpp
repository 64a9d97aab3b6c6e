/*
 * Runs a source file through RunStreams into a save file, either a separate one or the source
 * itself replaced, and splits threads between files and their parts. RunFileToFile and
 * RunInputToFile refuse a save that is the source, by path and by FileIdentity, then truncate, run
 * and commit. RunFileInPlace writes through ComparingOutput, which reads the original alongside so
 * that output equal to it is never committed. Failures come back as RunResult values built by
 * Failure, naming the file and the system error.
 */
#include "quillet/file_run.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "quillet/run_core.h"
#include "run/thread_share.h"

namespace quillet {
namespace {

RunResult Failure(RunOutcome outcome, RunFile file = RunFile::None, SystemError error = 0) {
  RunResult result;
  result.outcome = outcome;
  result.failedFile = file;
  result.systemError = error;
  return result;
}

// Passes the output on to the save file and compares it, while it is the
// same so far, with the original file read beside it.
class ComparingOutput : public OutputFile {
 public:
  // With no original to read, same_ starts false, so SameAsOriginal gives false and the output
  // counts as changed.
  ComparingOutput(OutputFile& save, std::unique_ptr<InputFile> original)
      : save_(save), original_(std::move(original)), same_(original_ != nullptr) {}

  // The save gets every byte whatever the comparison says; once a mismatch is found, same_ stays
  // false and the original is no longer read.
  bool Write(const char* data, size_t size) override {
    if (same_) Compare(data, size);
    return save_.Write(data, size);
  }
  bool Close() override { return save_.Close(); }
  SystemError LastError() const override { return save_.LastError(); }

  // True when every byte written matched and the original has no more.
  bool SameAsOriginal() {
    if (!same_) return false;
    char probe;
    // Only a read that returns 0 shows the original ended where the output did; a longer original,
    // such as 100 bytes against 90 written, still yields a byte here and counts as changed.
    return original_->Read(&probe, 1) == 0;
  }

 private:
  void Compare(const char* data, size_t size) {
    // The original may return fewer bytes than asked, so each pass compares what that read gave
    // and moves on by that much. A read of 0 or less means the original is shorter or failed,
    // which ends the comparison as changed. Reads are capped at 1 MiB to bound buffer_.
    while (size > 0 && same_) {
      buffer_.resize(std::min<size_t>(size, 1 << 20));
      const std::ptrdiff_t got = original_->Read(buffer_.data(), buffer_.size());
      same_ = got > 0 && std::memcmp(buffer_.data(), data, static_cast<size_t>(got)) == 0;
      if (got > 0) {
        data += got;
        size -= static_cast<size_t>(got);
      }
    }
  }

  OutputFile& save_;
  std::unique_ptr<InputFile> original_;
  bool same_;
  std::vector<char> buffer_;
};

}  // namespace

OpenedSource OpenSource(const std::string& path, FileSystem& fileSystem, SourceKind kind) {
  OpenedSource opened;
  // A missing source is told apart from one that exists but cannot be opened: SourceMissing comes
  // before any open, SourceReadError with the open's error after it.
  if (!fileSystem.AnyEntryMatches(path)) {
    opened.failure = Failure(RunOutcome::SourceMissing, RunFile::Source);
    return opened;
  }
  opened.input = kind == SourceKind::Stream ? fileSystem.OpenStreamForReading(path)
                                            : fileSystem.OpenForReading(path);
  if (opened.input.file == nullptr) {
    opened.failure = Failure(RunOutcome::SourceReadError, RunFile::Source, opened.input.error);
  }
  return opened;
}

// The subtraction cannot wrap: with 8 processors, 3 runnable others leave 5 idle and 10 leave 0.
unsigned IdleProcessors(unsigned processors, unsigned othersRunnable) {
  return processors - std::min(processors, othersRunnable);
}

// An explicit thread count is used as given for both files and parts; with 0, files get a thread
// per processor but parts share only the idle ones. Example: 8 processors, 3 idle, 2 files and
// threads 0 give threads 8, filesAtOnce 2, parts min(8,3)/2 = 1; threads 8 with 2 files gives
// parts 4. Each file's parts get at least 1 thread, even with none idle.
ThreadShare ShareThreadsOn(unsigned threads, size_t files, const ProcessorCount& now) {
  ThreadShare share;
  share.threads = threads > 0 ? threads : std::max(now.processors, 1u);
  share.filesAtOnce = std::min<size_t>(share.threads, std::max<size_t>(files, 1));
  const unsigned partThreads = threads > 0 ? share.threads : std::min(share.threads, now.idle);
  share.parts.threads = std::max(partThreads / static_cast<unsigned>(share.filesAtOnce), 1u);
  return share;
}

ThreadShare ShareThreads(unsigned threads, size_t files) {
  // With a count given the processors are not needed, so the system is not asked.
  return ShareThreadsOn(threads, files, threads > 0 ? ProcessorCount{} : ProcessorsNow());
}

RunResult RunFileToFile(const std::string& sourcePath, const std::string& savePath,
                        const LineOptions& edits, const CodePage& codePage,
                        FileSystem& fileSystem, RunObserver* observer,
                        const RunParts& parts) {
  // Equal paths are only the plain case; RunInputToFile also compares file identities.
  if (savePath == sourcePath) return Failure(RunOutcome::SameFile, RunFile::Save);
  OpenedSource source = OpenSource(sourcePath, fileSystem);
  if (source.input.file == nullptr) return source.failure;
  return RunInputToFile(std::move(source.input), savePath, edits, codePage, fileSystem, observer,
                        parts);
}

RunResult RunInputToFile(OpenedInput source, const std::string& savePath,
                         const LineOptions& edits, const CodePage& codePage,
                         FileSystem& fileSystem, RunObserver* observer,
                         const RunParts& parts) {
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
  // The save is cut to empty before the run, so no bytes of a longer earlier file can remain after
  // the output.
  if (!save.file->Truncate()) {
    return Failure(RunOutcome::SaveWriteError, RunFile::Save, save.file->LastError());
  }
  LongLineSettings longLines;
  longLines.scratchFiles = &fileSystem;
  RunResult result =
      RunStreams(*source.file, *save.file, edits, codePage, observer, longLines, parts);
  // A failed commit turns a successful run into SaveWriteError, keeping the run's line count.
  if (result.succeeded() && !save.file->Commit()) {
    result.outcome = RunOutcome::SaveWriteError;
    result.failedFile = RunFile::Save;
    result.systemError = save.file->LastError();
  }
  return result;
}

InPlaceRun RunFileInPlace(const std::string& path, const std::string& backupPath,
                          const LineOptions& edits, const CodePage& codePage,
                          FileSystem& fileSystem, RunObserver* observer,
                          const RunParts& parts) {
  InPlaceRun run;
  OpenedSource source = OpenSource(path, fileSystem);
  if (source.input.file == nullptr) {
    run.result = source.failure;
    return run;
  }
  // The run writes into this replacing file while path is still read as the source; only Commit,
  // at the end, is asked to put the output in place.
  OpenedSave save = fileSystem.OpenForReplacing(path);
  if (save.file == nullptr) {
    run.result = Failure(RunOutcome::SaveWriteError, RunFile::Save, save.error);
    return run;
  }
  // A second, separate reader of path feeds the comparison; if it cannot be opened, the comparison
  // is off and the output is taken as changed.
  ComparingOutput output(*save.file, fileSystem.OpenForReading(path).file);
  // Long lines here get default LongLineSettings, unlike RunInputToFile, which lends fileSystem
  // for scratch files.
  run.result = RunStreams(*source.input.file, output, edits, codePage, observer, {}, parts);
  // A failed run returns before any backup or Commit.
  if (!run.result.succeeded()) return run;
  if (output.SameAsOriginal()) {
    run.unchanged = true;  // the temporary file goes with `save`
    return run;
  }
  // The backup is taken before Commit, so a failed backup stops the run before the file is
  // replaced, with its line count set to 0.
  if (!backupPath.empty()) {
    if (const SystemError error = fileSystem.KeepBackup(path, backupPath); error != 0) {
      run.result = Failure(RunOutcome::SaveWriteError, RunFile::Save, error);
      run.result.linesWritten = 0;
      return run;
    }
  }
  if (!save.file->Commit()) {
    run.result.outcome = RunOutcome::SaveWriteError;
    run.result.failedFile = RunFile::Save;
    run.result.systemError = save.file->LastError();
  }
  return run;
}

}  // namespace quillet
