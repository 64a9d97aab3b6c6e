// In-memory files for the reader and writer: the input hands out its bytes in
// chunks of a chosen size (and, when asked to, reads by position as a regular
// file does), the output collects what is written.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "quillet/file_system.h"
#include "quillet/memory_files.h"

namespace quillet::testing {

class MemoryInputFile : public InputFile {
 public:
  explicit MemoryInputFile(std::string bytes, size_t maxChunk = SIZE_MAX, bool positioned = false)
      : bytes_(std::move(bytes)), maxChunk_(maxChunk), positioned_(positioned) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    const size_t n = std::min({size, maxChunk_, bytes_.size() - pos_});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  bool CanReadAt() const override { return positioned_; }
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
    if (!positioned_) return -1;
    if (offset >= bytes_.size()) return 0;
    const size_t n = std::min({size, maxChunk_, bytes_.size() - static_cast<size_t>(offset)});
    std::memcpy(buffer, bytes_.data() + offset, n);
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  std::string bytes_;
  size_t maxChunk_;
  bool positioned_;
  size_t pos_ = 0;
};

using MemoryOutputFile = TextOutput;

}  // namespace quillet::testing
