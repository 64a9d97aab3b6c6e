#include "faulty_file_system.h"

#include <algorithm>

namespace quillet::testing {
namespace {

class FaultyInputFile : public InputFile {
 public:
  FaultyInputFile(std::unique_ptr<InputFile> file, const Faults& faults, FileLayerLog& log)
      : file_(std::move(file)), faults_(faults), log_(log) {}

  std::ptrdiff_t Read(char* buffer, size_t size) override {
    if (failed_) ++log_.readsAfterError;
    if (faults_.readErrorAfter) {
      const uint64_t left = *faults_.readErrorAfter - std::min(*faults_.readErrorAfter, log_.bytesRead);
      if (left == 0) {
        failed_ = true;
        return -1;
      }
      size = static_cast<size_t>(std::min<uint64_t>(size, left));
    }
    const std::ptrdiff_t got = file_->Read(buffer, size);
    if (got < 0) {
      failed_ = true;
      return got;
    }
    log_.bytesRead += static_cast<uint64_t>(got);
    if (faults_.afterRead) faults_.afterRead(log_.bytesRead);
    return got;
  }

 private:
  std::unique_ptr<InputFile> file_;
  const Faults& faults_;
  FileLayerLog& log_;
  bool failed_ = false;
};

class FaultyOutputFile : public OutputFile {
 public:
  FaultyOutputFile(std::unique_ptr<OutputFile> file, const Faults& faults, FileLayerLog& log)
      : file_(std::move(file)), faults_(faults), log_(log) {}

  // A failing write still puts down the bytes that fit, as a full disk does.
  bool Write(const char* data, size_t size) override {
    size_t accepted = size;
    if (faults_.writeErrorAfter) {
      const uint64_t room = *faults_.writeErrorAfter - std::min(*faults_.writeErrorAfter, log_.bytesWritten);
      accepted = static_cast<size_t>(std::min<uint64_t>(size, room));
    }
    if (accepted > 0 && !file_->Write(data, accepted)) return false;
    log_.bytesWritten += accepted;
    return accepted == size;
  }

  bool Close() override {
    const bool closed = file_->Close();
    return closed && !faults_.closeFails;
  }

 private:
  std::unique_ptr<OutputFile> file_;
  const Faults& faults_;
  FileLayerLog& log_;
};

}  // namespace

std::unique_ptr<InputFile> FaultyFileSystem::OpenForReading(const std::string& path,
                                                            FileIdentity& identity) {
  std::unique_ptr<InputFile> file = base_.OpenForReading(path, identity);
  if (!file) return nullptr;
  return std::make_unique<FaultyInputFile>(std::move(file), faults_, log_);
}

std::unique_ptr<OutputFile> FaultyFileSystem::CreateForWriting(const std::string& path) {
  std::unique_ptr<OutputFile> file = base_.CreateForWriting(path);
  if (!file) return nullptr;
  log_.saveCreated = true;
  return std::make_unique<FaultyOutputFile>(std::move(file), faults_, log_);
}

}  // namespace quillet::testing
