// Looks at the bytes a run reads for signs that the options do not fit the
// source, without changing what the run does.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "quillet/file_system.h"
#include "quillet/text_signs.h"

namespace quillet::cli {

// How much of the start of a source is looked at.
constexpr size_t SNIFFED_BYTES = 64 * 1024;

// True when `prefix` is well-formed UTF-8; when `complete` is false, a
// character cut off at the end of the prefix is not held against it.
bool LooksLikeUtf8(std::string_view prefix, bool complete);

// Keeps a copy of the first SNIFFED_BYTES bytes read from an input.
class SniffedInput : public InputFile {
 public:
  SniffedInput(std::unique_ptr<InputFile> input, std::string& prefix, bool& complete)
      : input_(std::move(input)), prefix_(prefix), complete_(complete) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override;
  int64_t Size() const override { return input_->Size(); }
  SystemError LastError() const override { return input_->LastError(); }
  bool CanReadAt() const override { return input_->CanReadAt(); }
  // Reads from the start on are sniffed as Read's are; no other read touches
  // the copy, so reads of later parts may come from other threads.
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override;

 private:
  void Note(uint64_t offset, const char* buffer, std::ptrdiff_t got);

  std::unique_ptr<InputFile> input_;
  std::string& prefix_;
  bool& complete_;
  uint64_t readOffset_ = 0;  // where Read goes on
};

// The native file layer, whose first source opened for reading is sniffed.
class SniffingFileSystem : public FileSystem {
 public:
  explicit SniffingFileSystem(FileSystem& base) : base_(base) {}

  // The source's first bytes are not well-formed UTF-8.
  bool SawInvalidUtf8() const { return sniffed_ && !LooksLikeUtf8(prefix_, complete_); }
  // What the source's first bytes tell of its encoding; `marked` when they
  // begin with a byte-order mark.
  TextSigns Signs() const { return ReadTextSigns(prefix_, complete_); }
  bool Sniffed() const { return sniffed_; }
  bool Marked() const { return FindTextMark(prefix_).mark != TextMark::None; }
  // Wraps an input opened elsewhere (standard input) the same way.
  std::unique_ptr<InputFile> Sniff(std::unique_ptr<InputFile> input);

  bool AnyEntryMatches(const std::string& path) override { return base_.AnyEntryMatches(path); }
  OpenedInput OpenForReading(const std::string& path) override {
    return Sniffed(base_.OpenForReading(path));
  }
  OpenedInput OpenStreamForReading(const std::string& path) override {
    return Sniffed(base_.OpenStreamForReading(path));
  }
  bool IdentityOf(const std::string& path, FileIdentity& identity) override {
    return base_.IdentityOf(path, identity);
  }
  OpenedSave OpenForSaving(const std::string& path) override { return base_.OpenForSaving(path); }
  OpenedSave OpenForReplacing(const std::string& path) override {
    return base_.OpenForReplacing(path);
  }
  SystemError KeepBackup(const std::string& path, const std::string& backupPath) override {
    return base_.KeepBackup(path, backupPath);
  }
  std::unique_ptr<ScratchFile> CreateScratch(SystemError& error) override {
    return base_.CreateScratch(error);
  }

 private:
  OpenedInput Sniffed(OpenedInput opened);

  FileSystem& base_;
  bool sniffed_ = false;
  std::string prefix_;
  bool complete_ = false;
};

}  // namespace quillet::cli
