// In-memory files for the reader and writer: the input hands out its bytes in
// chunks of a chosen size, the output collects what is written.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "file_system.h"

namespace quillet::testing {

class MemoryInputFile : public InputFile {
 public:
  explicit MemoryInputFile(std::string bytes, size_t maxChunk = SIZE_MAX)
      : bytes_(std::move(bytes)), maxChunk_(maxChunk) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    const size_t n = std::min({size, maxChunk_, bytes_.size() - pos_});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  std::string bytes_;
  size_t maxChunk_;
  size_t pos_ = 0;
};

class MemoryOutputFile : public OutputFile {
 public:
  explicit MemoryOutputFile(std::string& sink) : sink_(sink) {}
  bool Write(const char* data, size_t size) override {
    sink_.append(data, size);
    return true;
  }
  bool Close() override { return true; }

 private:
  std::string& sink_;
};

}  // namespace quillet::testing
