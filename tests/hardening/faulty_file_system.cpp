/*
 * Wraps every file that the real layer opens for reading, saving or scratch use, so the faults set
 * in one Faults value fire at exact byte counts. Each open method forwards to base() and wraps
 * only a file that was actually opened. The wrappers hold references to the file system's Faults
 * and FileLayerLog, so the file system must outlive every file it hands out. Input and save
 * wrappers add to the one shared log, so byte limits count across all files opened through one
 * FaultyFileSystem. Each wrapper keeps its own last error, either set by an injected fault or
 * copied from the inner file.
 */
#include "faulty_file_system.h"

#include <algorithm>
#include <cerrno>

namespace quillet::testing {
namespace {

class FaultyInputFile : public InputFile {
 public:
  FaultyInputFile(std::unique_ptr<InputFile> file, const Faults& faults, FileLayerLog& log)
      : file_(std::move(file)), faults_(faults), log_(log) {}

  std::ptrdiff_t Read(char* buffer, size_t size) override {
    // failed_ is set by both injected and real read failures, so every later Read is counted.
    if (failed_) ++log_.readsAfterError;
    if (faults_.readErrorAfter) {
      // The min keeps the subtraction from going below zero. For example, with a limit of 5000 and
      // 4096 bytes read, a request for 4096 is cut to 904, and the next call finds 0 left and
      // fails with EIO. A limit of 0 fails the very first read.
      const uint64_t left = *faults_.readErrorAfter - std::min(*faults_.readErrorAfter, log_.bytesRead);
      if (left == 0) {
        failed_ = true;
        error_ = EIO;
        return -1;
      }
      // Cutting the request makes the real read stop exactly at the limit, so the error falls on
      // that byte and not at the end of a block.
      size = static_cast<size_t>(std::min<uint64_t>(size, left));
    }
    const std::ptrdiff_t got = file_->Read(buffer, size);
    if (got < 0) {
      failed_ = true;
      error_ = file_->LastError();
      return got;
    }
    log_.bytesRead += static_cast<uint64_t>(got);
    // Runs only after a successful read, with the running total that now includes these bytes; the
    // hook may change the file on disk.
    if (faults_.afterRead) faults_.afterRead(log_.bytesRead);
    return got;
  }
  int64_t Size() const override { return file_->Size(); }
  SystemError LastError() const override { return error_; }
  bool CanReadAt() const override { return file_->CanReadAt(); }

  // A read error after n bytes fails every positioned read that reaches
  // past byte n of the file.
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
    ++log_.positionedReads;
    // Fails a positioned read as a whole. For example, with a limit of 1000, ReadAt(900, buffer,
    // 200) fails although bytes 900–999 lie before the limit. It neither sets failed_ nor counts
    // bytesRead.
    if (faults_.readErrorAfter && offset + size > *faults_.readErrorAfter) {
      error_ = EIO;
      return -1;
    }
    const std::ptrdiff_t got = file_->ReadAt(offset, buffer, size);
    if (got < 0) error_ = file_->LastError();
    return got;
  }

 private:
  std::unique_ptr<InputFile> file_;
  const Faults& faults_;
  FileLayerLog& log_;
  bool failed_ = false;
  SystemError error_ = 0;
};

class FaultySaveFile : public SaveFile {
 public:
  FaultySaveFile(std::unique_ptr<SaveFile> file, const Faults& faults, FileLayerLog& log)
      : file_(std::move(file)), faults_(faults), log_(log) {}

  // A failing write still puts down the bytes that fit, as a full disk does.
  bool Write(const char* data, size_t size) override {
    size_t accepted = size;
    if (faults_.writeErrorAfter) {
      const uint64_t room = *faults_.writeErrorAfter - std::min(*faults_.writeErrorAfter, log_.bytesWritten);
      // For example, with a limit of 1000, 900 bytes written and a write of 300, only 100 bytes
      // reach the real file, and Write returns false with ENOSPC.
      accepted = static_cast<size_t>(std::min<uint64_t>(size, room));
    }
    // When no room is left, the inner file is not called at all, yet the write is still reported
    // as failing.
    if (accepted > 0 && !file_->Write(data, accepted)) {
      error_ = file_->LastError();
      return false;
    }
    // Only accepted bytes are counted, so bytesWritten never passes the limit.
    log_.bytesWritten += accepted;
    if (accepted < size) error_ = ENOSPC;
    return accepted == size;
  }

  bool Truncate() override { return file_->Truncate(); }
  bool Commit() override {
    if (file_->Commit()) return true;
    error_ = file_->LastError();
    return false;
  }

  bool Close() override {
    const bool closed = file_->Close();
    if (!closed) error_ = file_->LastError();
    // Set after the real close, so an injected failure overrides even a successful close, and the
    // real file is closed in every case.
    if (faults_.closeFails) error_ = EIO;
    return closed && !faults_.closeFails;
  }

  SystemError LastError() const override { return error_; }

 private:
  SystemError error_ = 0;
  std::unique_ptr<SaveFile> file_;
  const Faults& faults_;
  FileLayerLog& log_;
};

class FaultyScratchFile : public ScratchFile {
 public:
  FaultyScratchFile(std::unique_ptr<ScratchFile> file, const Faults& faults)
      : file_(std::move(file)), faults_(faults) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override { return file_->Read(buffer, size); }
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
    return file_->ReadAt(offset, buffer, size);
  }
  bool Append(const char* data, size_t size) override {
    // Unlike a save write, an append that would cross the limit is refused whole, and nothing of
    // it is written.
    if (faults_.scratchWriteErrorAfter &&
        static_cast<uint64_t>(file_->Size()) + size > *faults_.scratchWriteErrorAfter) {
      error_ = ENOSPC;
      return false;
    }
    return file_->Append(data, size);
  }
  int64_t Size() const override { return file_->Size(); }
  // The injected error wins; otherwise the inner file's own error is reported.
  SystemError LastError() const override { return error_ != 0 ? error_ : file_->LastError(); }

 private:
  std::unique_ptr<ScratchFile> file_;
  const Faults& faults_;
  SystemError error_ = 0;
};

}  // namespace

std::unique_ptr<ScratchFile> FaultyFileSystem::CreateScratch(SystemError& error) {
  if (faults_.scratchCannotBeMade) {
    // No real scratch file is made and none is counted in the log.
    error = EACCES;
    return nullptr;
  }
  std::unique_ptr<ScratchFile> file = base().CreateScratch(error);
  if (!file) return file;
  ++log_.scratchFilesMade;
  return std::make_unique<FaultyScratchFile>(std::move(file), faults_);
}

OpenedInput FaultyFileSystem::OpenForReading(const std::string& path) {
  OpenedInput opened = base().OpenForReading(path);
  // A failed open passes through unchanged, with whatever the base layer reported.
  if (opened.file) opened.file = std::make_unique<FaultyInputFile>(std::move(opened.file), faults_, log_);
  return opened;
}

OpenedSave FaultyFileSystem::OpenForSaving(const std::string& path) {
  OpenedSave opened = base().OpenForSaving(path);
  if (!opened.file) return opened;
  // Set only when the open succeeded, before the file is wrapped.
  log_.saveCreated = true;
  opened.file = std::make_unique<FaultySaveFile>(std::move(opened.file), faults_, log_);
  return opened;
}

}  // namespace quillet::testing
