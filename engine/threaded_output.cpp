#include "threaded_output.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillet {

ThreadedOutputFile::ThreadedOutputFile(std::unique_ptr<OutputFile> file, size_t blockBytes,
                                       size_t blockCount)
    : file_(std::move(file)),
      blockBytes_(std::max<size_t>(blockBytes, 1)),
      sizes_(std::max<size_t>(blockCount, 2)),
      worker_() {
  blocks_.reserve(sizes_.size());
  blocks_.emplace_back(blockBytes_);
}

ThreadedOutputFile::~ThreadedOutputFile() { Finish(); }

bool ThreadedOutputFile::Write(const char* data, size_t size) {
  if (finished_ || failed_) return false;
  while (size > 0) {
    const size_t chunk = std::min(size, blockBytes_ - filled_);
    std::memcpy(blocks_[filling_].data() + filled_, data, chunk);
    filled_ += chunk;
    data += chunk;
    size -= chunk;
    if (filled_ == blockBytes_ && !Submit()) return false;
  }
  return true;
}

// Queues the block being filled and waits until the next one is free. The
// first full block brings the other blocks and the worker into being: an
// output that fits in one block is written by Close on the caller's thread.
bool ThreadedOutputFile::Submit() {
  if (!worker_.joinable()) {
    while (blocks_.size() < sizes_.size()) blocks_.emplace_back(blockBytes_);
    worker_ = std::thread(&ThreadedOutputFile::Work, this);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  sizes_[filling_] = filled_;
  ++queued_;
  blockQueued_.notify_one();
  filling_ = (filling_ + 1) % blocks_.size();
  filled_ = 0;
  blockFreed_.wait(lock, [this] { return queued_ < blocks_.size(); });
  return !failed_;
}

// Queues what is left, lets the worker write every queued block and ends it.
void ThreadedOutputFile::Finish() {
  if (finished_) return;
  finished_ = true;
  if (!worker_.joinable()) {
    if (filled_ > 0 && !file_->Write(blocks_[filling_].data(), filled_)) failed_ = true;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (filled_ > 0) {
      sizes_[filling_] = filled_;
      ++queued_;
    }
    finishing_ = true;
  }
  blockQueued_.notify_one();
  worker_.join();
}

bool ThreadedOutputFile::Close() {
  if (finished_) return false;
  Finish();
  const bool closed = file_->Close();
  return closed && !failed_;
}

void ThreadedOutputFile::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    blockQueued_.wait(lock, [this] { return queued_ > 0 || finishing_; });
    if (queued_ == 0) return;
    const size_t index = next_;
    lock.unlock();
    // After a failure the blocks are only counted out: nothing more is written.
    if (!failed_ && !file_->Write(blocks_[index].data(), sizes_[index])) failed_ = true;
    lock.lock();
    next_ = (next_ + 1) % blocks_.size();
    --queued_;
    blockFreed_.notify_one();
  }
}

}  // namespace quillet
