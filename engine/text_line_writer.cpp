/*
 * Buffers text for an output file and writes each LF as CR LF. Write fills the buffer and Flush
 * empties it into the output; Close flushes, closes and drops the output. Once any write fails,
 * failed_ stays set and later writes are refused.
 */
#include "text_line_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "threaded_output.h"

namespace quillet {

TextLineWriter::TextLineWriter(FileSystem& fileSystem, size_t bufferBytes)
    : fileSystem_(&fileSystem), buffer_(std::max<size_t>(bufferBytes, 2)) {}

TextLineWriter::TextLineWriter(std::unique_ptr<OutputFile> output, size_t bufferBytes)
    : output_(std::move(output)), buffer_(std::max<size_t>(bufferBytes, 2)) {}

TextLineWriter::~TextLineWriter() { Close(); }

bool TextLineWriter::Create(const std::string& path, WriteThread thread) {
  Close();
  failed_ = false;
  if (fileSystem_ == nullptr) return false;
  output_ = fileSystem_->CreateForWriting(path);
  if (output_ == nullptr) return false;
  // The threaded wrapper takes over the file, so a write error may first show at a later Write or
  // at Close.
  if (thread == WriteThread::Own) output_ = std::make_unique<ThreadedOutputFile>(std::move(output_));
  return true;
}

bool TextLineWriter::Write(std::string_view text) {
  if (output_ == nullptr || failed_) return false;
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const void* lf = std::memchr(data, '\n', left);
    const size_t plain = lf != nullptr ? static_cast<const char*>(lf) - data : left;
    // Copy the bytes before the LF, then "\r\n" in place of the LF.
    size_t copied = 0;
    while (copied < plain) {
      if (used_ == buffer_.size() && !Flush()) return false;
      const size_t chunk = std::min(plain - copied, buffer_.size() - used_);
      std::memcpy(buffer_.data() + used_, data + copied, chunk);
      used_ += chunk;
      copied += chunk;
    }
    if (lf == nullptr) break;
    if (buffer_.size() - used_ < 2 && !Flush()) return false;
    buffer_[used_++] = '\r';
    buffer_[used_++] = '\n';
    data += plain + 1;
    left -= plain + 1;
  }
  return true;
}

bool TextLineWriter::Flush() {
  if (failed_) return false;
  // used_ is cleared even on failure, so bytes that failed to go out are dropped, not retried.
  if (used_ > 0 && !output_->Write(buffer_.data(), used_)) failed_ = true;
  used_ = 0;
  return !failed_;
}

bool TextLineWriter::Close() {
  if (output_ == nullptr) return !failed_;
  // The output is closed and released even after a failure, and failed_ is kept for the next call.
  Flush();
  if (!output_->Close()) failed_ = true;
  output_.reset();
  return !failed_;
}

}  // namespace quillet
