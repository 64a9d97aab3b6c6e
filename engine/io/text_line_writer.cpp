/*
 * Gathers bytes in one page-aligned buffer and hands it to the output when full. Write turns each
 * LF into CR LF unless bareLf_ is set, while WriteRaw and Reserve take bytes as they are. After
 * one output write fails, failed_ stays set and every later write, flush and reserve gives false
 * or null.
 */
#include "io/text_line_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "simd/byte_scan.h"


namespace quillet {

// At least two bytes, so a CR LF pair always fits after a flush.
TextLineWriter::TextLineWriter(OutputFile& output, size_t bufferBytes)
    : output_(&output), buffer_(std::max<size_t>(bufferBytes, 2)) {}

TextLineWriter::TextLineWriter(std::unique_ptr<OutputFile> output, size_t bufferBytes)
    : owned_(std::move(output)), output_(owned_.get()), buffer_(std::max<size_t>(bufferBytes, 2)) {}

TextLineWriter::~TextLineWriter() { Close(); }

bool TextLineWriter::Write(std::string_view text) {
  if (failed_ || closed_) return false;
  if (bareLf_) return WriteRaw(text.data(), text.size());
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const char* lf = FindByte(data, left, '\n');
    const size_t plain = lf != nullptr ? static_cast<size_t>(lf - data) : left;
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
    // A CR LF pair is never split between two output writes.
    if (buffer_.size() - used_ < 2 && !Flush()) return false;
    buffer_[used_++] = '\r';
    buffer_[used_++] = '\n';
    data += plain + 1;
    left -= plain + 1;
  }
  return true;
}

bool TextLineWriter::WriteRaw(const char* data, size_t size) {
  if (failed_ || closed_) return false;
  // A piece of a quarter of the buffer or more bypasses it after a flush, keeping the byte order:
  // with 256 KiB, 64 KiB goes out directly.
  const bool large = size >= buffer_.size() / 4;
  if (!large && size <= buffer_.size() - used_) {
    std::memcpy(buffer_.data() + used_, data, size);
    used_ += size;
    return true;
  }
  if (!Flush()) return false;
  if (!large) {
    std::memcpy(buffer_.data(), data, size);
    used_ = size;
    return true;
  }
  if (!output_->Write(data, size)) failed_ = true;
  if (!failed_) flushed_ += size;
  return !failed_;
}

char* TextLineWriter::ReserveAfterFlush(size_t size) {
  if (failed_ || closed_) return nullptr;
  if (size > buffer_.size() - used_) {
    // Null when even an empty buffer cannot hold `size` bytes.
    if (!Flush() || size > buffer_.size()) return nullptr;
  }
  return buffer_.data() + used_;
}

bool TextLineWriter::Flush() {
  if (failed_) return false;
  if (used_ > 0 && !output_->Write(buffer_.data(), used_)) failed_ = true;
  if (!failed_) flushed_ += used_;
  used_ = 0;
  return !failed_;
}

bool TextLineWriter::Close() {
  // A second Close, such as the destructor's, only reports the result.
  if (closed_) return !failed_;
  closed_ = true;
  // A flush failure is kept in failed_, and the output is closed anyway.
  Flush();
  if (!output_->Close()) failed_ = true;
  return !failed_;
}

}  // namespace quillet
