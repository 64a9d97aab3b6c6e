/*
 * Owns one block from aligned operator new, page-aligned, and frees it with the same alignment. A
 * size of 0 allocates nothing and a moved-from buffer holds null and size 0, so its destructor
 * frees nothing.
 */
#include "io/aligned_buffer.h"

#include <new>
#include <utility>

namespace quillet {

AlignedBuffer::AlignedBuffer(size_t size)
    : data_(size > 0 ? static_cast<char*>(::operator new(size, std::align_val_t{PAGE_BYTES}))
                     : nullptr),
      size_(size) {}

AlignedBuffer::AlignedBuffer(AlignedBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

AlignedBuffer& AlignedBuffer::operator=(AlignedBuffer&& other) noexcept {
  if (this != &other) {
    // The old block moves into a local and is freed when that local goes out of scope, after this
    // buffer has taken other's.
    AlignedBuffer old(std::move(*this));
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

AlignedBuffer::~AlignedBuffer() {
  if (data_ != nullptr) ::operator delete(data_, std::align_val_t{PAGE_BYTES});
}

}  // namespace quillet
