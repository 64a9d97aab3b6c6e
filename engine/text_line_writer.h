// Writes the save file in text mode: each LF goes out as CR LF, every other
// byte unchanged. Nothing is added before the first text or after the last.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "aligned_buffer.h"
#include "file_system.h"

namespace quillet {

class TextLineWriter {
 public:
  static constexpr size_t DEFAULT_BUFFER_BYTES = 256 * 1024;

  explicit TextLineWriter(FileSystem& fileSystem = NativeFileSystem(),
                          size_t bufferBytes = DEFAULT_BUFFER_BYTES);
  // Writes to an already open output (tests and fuzzing).
  explicit TextLineWriter(std::unique_ptr<OutputFile> output,
                          size_t bufferBytes = DEFAULT_BUFFER_BYTES);
  ~TextLineWriter();

  // Creates or empties the file. With WriteThread::Own the file is written on
  // a thread of its own (ThreadedOutputFile) while the caller goes on.
  enum class WriteThread { Caller, Own };
  bool Create(const std::string& path, WriteThread thread = WriteThread::Caller);

  // False once any write has failed; later writes are dropped.
  bool Write(std::string_view text);

  // Flushes and closes; false when a write or the close failed.
  bool Close();
  bool Failed() const { return failed_; }

 private:
  friend class LineLoop;  // the run's block-wise line loop

  bool Flush();

  FileSystem* fileSystem_ = nullptr;
  std::unique_ptr<OutputFile> output_;
  AlignedBuffer buffer_;
  size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace quillet
