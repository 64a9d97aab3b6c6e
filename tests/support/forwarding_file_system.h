// A file layer that passes every call on to another one (the native one
// unless told), for test doubles that change one thing: each derives from it
// and overrides only what it changes.
//
// OpenStreamForReading and OpenForReplacing keep FileSystem's own forms,
// which go through OpenForReading and OpenForSaving, so a double that changes
// those changes the stream and replacing opens with them.
#pragma once

#include <memory>
#include <string>

#include "quillet/file_system.h"

namespace quillet::testing {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& base = NativeFileSystem()) : base_(base) {}

  bool AnyEntryMatches(const std::string& path) override { return base_.AnyEntryMatches(path); }
  OpenedInput OpenForReading(const std::string& path) override {
    return base_.OpenForReading(path);
  }
  bool IdentityOf(const std::string& path, FileIdentity& identity) override {
    return base_.IdentityOf(path, identity);
  }
  OpenedSave OpenForSaving(const std::string& path) override { return base_.OpenForSaving(path); }
  SystemError KeepBackup(const std::string& path, const std::string& backupPath) override {
    return base_.KeepBackup(path, backupPath);
  }
  std::unique_ptr<ScratchFile> CreateScratch(SystemError& error) override {
    return base_.CreateScratch(error);
  }

 protected:
  FileSystem& base() const { return base_; }

 private:
  FileSystem& base_;
};

}  // namespace quillet::testing
