// An output file that is written on a thread of its own.
//
// Write copies the bytes into a ring of page-aligned blocks and returns at
// once unless every block is still waiting; a worker thread writes the full
// blocks to the wrapped file in order, so that the caller goes on reading and
// editing while the system takes the bytes. Every block but the last is
// `blockBytes` long, so each write to the wrapped file starts at an offset
// that is a multiple of the block size.
//
// The worker and all but the first block come with the first full block, so
// a short output costs no thread.
//
// A write that fails on the worker is reported as the wrapped file would
// report it, only later: the next Write or the Close returns false. Nothing
// after a failed write reaches the file.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "aligned_buffer.h"
#include "file_system.h"

namespace quillet {

class ThreadedOutputFile : public OutputFile {
 public:
  static constexpr size_t DEFAULT_BLOCK_BYTES = 256 * 1024;
  static constexpr size_t DEFAULT_BLOCK_COUNT = 3;

  explicit ThreadedOutputFile(std::unique_ptr<OutputFile> file,
                              size_t blockBytes = DEFAULT_BLOCK_BYTES,
                              size_t blockCount = DEFAULT_BLOCK_COUNT);
  // Without Close, still hands every byte to the wrapped file and ends the
  // worker; the wrapped file then closes as it does when destroyed.
  ~ThreadedOutputFile() override;

  ThreadedOutputFile(const ThreadedOutputFile&) = delete;
  ThreadedOutputFile& operator=(const ThreadedOutputFile&) = delete;

  bool Write(const char* data, size_t size) override;
  // Waits for every block to be written, then closes the wrapped file; false
  // when a write or the close failed.
  bool Close() override;
  // The wrapped file's error, once a Write or the Close has returned false.
  SystemError LastError() const override { return file_->LastError(); }

 private:
  bool Submit();
  void Finish();
  void Work();

  std::unique_ptr<OutputFile> file_;
  const size_t blockBytes_;
  std::vector<AlignedBuffer> blocks_;
  std::vector<size_t> sizes_;
  size_t filling_ = 0;  // the block that Write fills
  size_t filled_ = 0;   // bytes in it
  bool finished_ = false;

  std::mutex mutex_;
  std::condition_variable blockQueued_;
  std::condition_variable blockFreed_;
  // Guarded by mutex_: the queued blocks follow one another in the ring, from
  // the worker's next one; the worker counts a block out once it is written.
  size_t queued_ = 0;
  size_t next_ = 0;
  bool finishing_ = false;
  std::atomic<bool> failed_{false};

  std::thread worker_;  // started by the first Submit
};

}  // namespace quillet
