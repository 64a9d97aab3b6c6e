// In-memory files for the fuzz targets: an input that hands out its bytes in
// chunks of varying size and can fail after n bytes, and an output that
// collects what is written and can fail after n bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "quillet/file_system.h"

namespace quillet::fuzz {

// Chunk sizes follow a repeating pattern (a short read is allowed for any
// file); every read fails once `faultAt` bytes have been handed out.
class PatternedInputFile : public InputFile {
 public:
  // `positioned`: ReadAt works, as for a regular file, up to the fault.
  PatternedInputFile(const std::string& bytes, uint8_t pattern, size_t faultAt = SIZE_MAX,
                     bool positioned = false)
      : bytes_(bytes), pattern_(pattern), faultAt_(faultAt), positioned_(positioned) {}

  bool CanReadAt() const override { return positioned_; }
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
    if (!positioned_ || offset >= faultAt_) return -1;
    if (offset >= bytes_.size()) return 0;
    const size_t at = static_cast<size_t>(offset);
    const size_t chunk = std::min<size_t>({size, bytes_.size() - at, faultAt_ - at});
    std::copy_n(bytes_.data() + at, chunk, buffer);
    return static_cast<std::ptrdiff_t>(chunk);
  }

  std::ptrdiff_t Read(char* buffer, size_t size) override {
    if (pos_ >= faultAt_) return -1;
    size_t chunk = pattern_ == 0 ? size : 1 + ((pattern_ >> (reads_++ % 8)) & 1) * (pattern_ % 5);
    chunk = std::min<size_t>({chunk, size, bytes_.size() - pos_, faultAt_ - pos_});
    std::copy_n(bytes_.data() + pos_, chunk, buffer);
    pos_ += chunk;
    return static_cast<std::ptrdiff_t>(chunk);
  }

 private:
  const std::string& bytes_;
  uint8_t pattern_;
  size_t faultAt_;
  bool positioned_;
  size_t pos_ = 0;
  unsigned reads_ = 0;
};

// Takes up to `room` bytes; a write that does not fit puts down what fits and fails.
class StringOutputFile : public OutputFile {
 public:
  explicit StringOutputFile(std::string& sink, size_t room = SIZE_MAX) : sink_(sink), room_(room) {}
  bool Write(const char* data, size_t size) override {
    const size_t accepted = std::min(size, room_ - sink_.size());
    sink_.append(data, accepted);
    return accepted == size;
  }
  bool Close() override { return true; }

 private:
  std::string& sink_;
  size_t room_;
};

}  // namespace quillet::fuzz
