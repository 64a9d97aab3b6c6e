#include "run/watched_input.h"

namespace quillet {

bool WatchedInput::OnProgress(uint64_t bytesDone, int64_t totalBytes) {
  done_ = bytesDone;
  total_ = totalBytes;
  sinceAsked_ = 0;
  return observer_ == nullptr || observer_->OnProgress(bytesDone, totalBytes);
}

bool WatchedInput::GoOn() {
  sinceAsked_ = 0;
  if (!cancelled_ && observer_ != nullptr && !observer_->OnProgress(done_, total_)) cancelled_ = true;
  return !cancelled_;
}

std::ptrdiff_t WatchedInput::Counted(std::ptrdiff_t got) {
  if (got > 0) {
    sinceAsked_ += static_cast<uint64_t>(got);
    if (sinceAsked_ >= ASK_EVERY) GoOn();
  }
  return got;
}

std::ptrdiff_t WatchedInput::Read(char* buffer, size_t size) {
  // A stream's read may wait for ever: a cancel that came before it is seen
  // here, one that comes while it waits interrupts it.
  const bool stream = input_.Size() < 0;
  for (;;) {
    if (cancelled_ || (stream && !GoOn())) return -1;
    const std::ptrdiff_t got = input_.Read(buffer, size);
    if (got >= 0 || !IsInterruption(input_.LastError())) return Counted(got);
  }
}

std::ptrdiff_t WatchedInput::ReadAt(uint64_t offset, char* buffer, size_t size) {
  if (cancelled_) return -1;
  return Counted(input_.ReadAt(offset, buffer, size));
}

}  // namespace quillet
