// Texts in memory as the run's input and output: for texts a front end holds
// whole (a words file to convert) and for the engine's own line-at-a-time work.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "quillet/file_system.h"

namespace quillet {

// Reads `text`, which must outlive it, from its start to its end.
class TextInput : public InputFile {
 public:
  explicit TextInput(std::string_view text) : text_(text) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    const size_t n = std::min(size, text_.size());
    if (n != 0) std::memcpy(buffer, text_.data(), n);
    text_.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  std::string_view text_;
};

// Appends what is written to `text`.
class TextOutput : public OutputFile {
 public:
  explicit TextOutput(std::string& text) : text_(text) {}
  bool Write(const char* data, size_t size) override {
    text_.append(data, size);
    return true;
  }
  bool Close() override { return true; }

 private:
  std::string& text_;
};

}  // namespace quillet
