// Owns one POSIX file descriptor: closes it once, moves but never copies.
#pragma once

#include <unistd.h>

#include <cerrno>

namespace quillet {

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the descriptor held (if any) and takes `fd`; false when the close failed.
  bool reset(int fd = -1) {
    bool closed = true;
    if (fd_ >= 0) closed = ::close(fd_) == 0 || errno == EINTR;
    fd_ = fd;
    return closed;
  }

 private:
  int fd_;
};

}  // namespace quillet
