// A file layer over the real one that injects faults: a read error after n
// bytes, a write error after n bytes, a failing close, and a hook that runs
// after each read (to grow or shrink the source while the run reads it). It
// also records what the run asked of it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "forwarding_file_system.h"

namespace quillet::testing {

struct Faults {
  std::optional<uint64_t> readErrorAfter;   // bytes handed out before reads fail
  std::optional<uint64_t> writeErrorAfter;  // bytes accepted before writes fail
  bool closeFails = false;
  // Scratch files cannot be made, or their writes fail after n bytes.
  bool scratchCannotBeMade = false;
  std::optional<uint64_t> scratchWriteErrorAfter;
  // Runs after each successful read with the total bytes handed out so far.
  std::function<void(uint64_t bytesRead)> afterRead;
};

struct FileLayerLog {
  uint64_t bytesRead = 0;
  uint64_t bytesWritten = 0;
  int readsAfterError = 0;  // reads the run still made after one had failed
  uint64_t positionedReads = 0;  // ReadAt calls on the source
  int scratchFilesMade = 0;
  bool saveCreated = false;  // the save file was opened (and may have been created)
};

class FaultyFileSystem : public ForwardingFileSystem {
 public:
  explicit FaultyFileSystem(Faults faults, FileSystem& base = NativeFileSystem())
      : ForwardingFileSystem(base), faults_(std::move(faults)) {}

  const FileLayerLog& log() const { return log_; }

  OpenedInput OpenForReading(const std::string& path) override;
  OpenedSave OpenForSaving(const std::string& path) override;
  std::unique_ptr<ScratchFile> CreateScratch(SystemError& error) override;

 private:
  Faults faults_;
  FileLayerLog log_;
};

}  // namespace quillet::testing
