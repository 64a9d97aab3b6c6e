/*
 * Buffers file input and hands out lines. ReadLine searches the bytes from begin_ to end_ for an
 * LF, folds CR LF in place, and calls Fill when none is found. Fill moves undelivered bytes so
 * each read starts on a page boundary, grows the buffer when a block will not fit, and ends the
 * data at the first Ctrl-Z.
 */
#include "text_line_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillet {
namespace {

constexpr char CTRL_Z = 0x1A;

}  // namespace

TextLineReader::TextLineReader(FileSystem& fileSystem, size_t blockBytes)
    : fileSystem_(&fileSystem), blockBytes_(std::max<size_t>(blockBytes, 1)) {}

TextLineReader::TextLineReader(std::unique_ptr<InputFile> input, size_t blockBytes)
    : input_(std::move(input)), blockBytes_(std::max<size_t>(blockBytes, 1)) {}

bool TextLineReader::Open(const std::string& path) {
  Close();
  failed_ = false;
  if (fileSystem_ == nullptr) return false;
  input_ = fileSystem_->OpenForReading(path, identity_);
  return input_ != nullptr;
}

void TextLineReader::Close() {
  input_.reset();
  buffer_ = AlignedBuffer();
  begin_ = end_ = scanned_ = 0;
  endOfData_ = false;
}

bool TextLineReader::ReadLine(std::string& line) {
  std::string_view view;
  if (!ReadLine(view)) return false;
  line.assign(view);
  return true;
}

bool TextLineReader::ReadLine(std::string_view& line) {
  if (input_ == nullptr || failed_) return false;
  for (;;) {
    char* const data = buffer_.data();
    const size_t from = begin_ + scanned_;
    // Searching from begin_ + scanned_ skips bytes an earlier pass found free of LF; scanned_
    // counts from begin_, so it stays right when Fill moves those bytes.
    const void* lf = end_ > from ? std::memchr(data + from, '\n', end_ - from) : nullptr;
    if (lf != nullptr) {
      const size_t lfPos = static_cast<const char*>(lf) - data;
      size_t length = lfPos + 1 - begin_;
      // lfPos > begin_ keeps a CR from the previous line out of the check; the old LF byte stays
      // in the buffer beyond the line.
      if (lfPos > begin_ && data[lfPos - 1] == '\r') {
        // CR LF becomes LF: move the LF onto the CR and drop the last byte.
        data[lfPos - 1] = '\n';
        --length;
      }
      line = std::string_view(data + begin_, length);
      begin_ = lfPos + 1;
      scanned_ = 0;
      return true;
    }
    scanned_ = end_ - begin_;
    if (endOfData_) {
      // After a read error, bytes without an LF are not delivered.
      if (failed_ || begin_ == end_) return false;
      line = std::string_view(data + begin_, end_ - begin_);
      begin_ = end_;
      scanned_ = 0;
      return true;
    }
    // Fill either adds bytes or sets endOfData_, so the loop always ends.
    Fill();
  }
}

bool TextLineReader::Fill() {
  // Each read lands on a page boundary: unless it already would, the bytes
  // not yet delivered move to end just before one.
  const size_t carried = end_ - begin_;
  // Example: with 100 bytes carried, the read goes at the first page boundary at or after 100,
  // with those bytes just before it; a buffer without room, like the empty first one, is replaced
  // by one at least twice as large.
  if (end_ % PAGE_BYTES != 0 || buffer_.size() - end_ < blockBytes_) {
    const size_t readAt = RoundUpToPage(carried);
    const size_t start = readAt - carried;
    if (buffer_.size() < readAt + blockBytes_) {
      AlignedBuffer larger(std::max(buffer_.size() * 2, readAt + blockBytes_));
      if (carried > 0) std::memcpy(larger.data() + start, buffer_.data() + begin_, carried);
      buffer_ = std::move(larger);
    } else if (carried > 0) {
      std::memmove(buffer_.data() + start, buffer_.data() + begin_, carried);
    }
    begin_ = start;
    end_ = readAt;
  }
  const std::ptrdiff_t got = input_->Read(buffer_.data() + end_, blockBytes_);
  if (got < 0) {
    failed_ = true;
    endOfData_ = true;
    return false;
  }
  if (got == 0) {
    endOfData_ = true;
    return false;
  }
  const void* ctrlZ = std::memchr(buffer_.data() + end_, CTRL_Z, static_cast<size_t>(got));
  if (ctrlZ != nullptr) {
    // end_ stops at the Ctrl-Z, so it and the bytes after it are never delivered.
    end_ = static_cast<const char*>(ctrlZ) - buffer_.data();
    endOfData_ = true;  // nothing after the first Ctrl-Z is data
    return true;
  }
  end_ += static_cast<size_t>(got);
  return true;
}

}  // namespace quillet
