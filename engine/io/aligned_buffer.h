// A fixed-size block of bytes that starts on a memory page boundary.
//
// The system copies to and from page-aligned memory fastest, so the reader's
// and writer's blocks live in these. The bytes are not initialised.
#pragma once

#include <cstddef>

namespace quillet {

constexpr size_t PAGE_BYTES = 4096;

// `size` rounded up to a whole number of pages.
constexpr size_t RoundUpToPage(size_t size) {
  return (size + PAGE_BYTES - 1) / PAGE_BYTES * PAGE_BYTES;
}

class AlignedBuffer {
 public:
  AlignedBuffer() = default;
  explicit AlignedBuffer(size_t size);
  AlignedBuffer(AlignedBuffer&& other) noexcept;
  AlignedBuffer& operator=(AlignedBuffer&& other) noexcept;
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;
  ~AlignedBuffer();

  char* data() { return data_; }
  const char* data() const { return data_; }
  size_t size() const { return size_; }
  char& operator[](size_t index) { return data_[index]; }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace quillet
