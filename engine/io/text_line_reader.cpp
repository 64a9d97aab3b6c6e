/*
 * Keeps one growing page-aligned buffer in which begin_ to end_ are bytes read but not yet
 * delivered. Fill tops it up, landing each read on a page boundary and cutting the data at the
 * first Ctrl-Z. Scans start at begin_ + scanned_, so bytes known to hold no LF are not scanned
 * again. Once CompleteLines reports a long line, only TakeLongLine moves reading on.
 */
#include "io/text_line_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "simd/byte_scan.h"

namespace quillet {
namespace {

constexpr char CTRL_Z = 0x1A;

}  // namespace

TextLineReader::TextLineReader(InputFile& input, size_t blockBytes, size_t longLineBytes)
    : input_(&input), blockBytes_(std::max<size_t>(blockBytes, 1)),
      longLineBytes_(std::max<size_t>(longLineBytes, 1)) {}

TextLineReader::TextLineReader(std::unique_ptr<InputFile> input, size_t blockBytes,
                               size_t longLineBytes)
    : owned_(std::move(input)), input_(owned_.get()), blockBytes_(std::max<size_t>(blockBytes, 1)),
      longLineBytes_(std::max<size_t>(longLineBytes, 1)) {}

bool TextLineReader::ReadLine(std::string& line) {
  std::string_view view;
  if (!ReadLine(view)) return false;
  line.assign(view);
  return true;
}

bool TextLineReader::ReadLine(std::string_view& line) {
  if (failed_) return false;
  for (;;) {
    char* const data = buffer_.data();
    const size_t from = begin_ + scanned_;
    const char* lf = end_ > from ? FindByte(data + from, end_ - from, '\n') : nullptr;
    if (lf != nullptr) {
      const size_t lfPos = lf - data;
      size_t length = lfPos + 1 - begin_;
      if (lfPos > begin_ && data[lfPos - 1] == '\r') {
        // CR LF becomes LF: move the LF onto the CR and drop the last byte.
        data[lfPos - 1] = '\n';
        --length;
      }
      line = std::string_view(data + begin_, length);
      // The view points into the buffer, and a later Fill may move or overwrite these bytes.
      begin_ = lfPos + 1;
      scanned_ = 0;
      return true;
    }
    scanned_ = end_ - begin_;
    if (endOfData_) {
      line = TakeRest();
      // A last line without LF is delivered once; after it the rest is empty and the result is
      // false.
      return !failed_ && !line.empty();
    }
    Fill();
  }
}

ByteSpan TextLineReader::CompleteLines() {
  if (failed_) return {};
  for (;;) {
    char* const base = buffer_.data();
    const size_t from = begin_ + scanned_;
    // A result at end_ means no LF in the scanned bytes; otherwise the span runs through the last
    // LF.
    const size_t last = from + LastLineEnd(base + from, end_ - from);
    if (last < end_) return {base + begin_, last + 1 - begin_};
    scanned_ = end_ - begin_;
    if (endOfData_) return {};
    // Once longLineBytes_ bytes without an LF are buffered, the line is no longer gathered in
    // memory.
    if (scanned_ >= longLineBytes_) {
      longLineAhead_ = true;
      return {};
    }
    if (!Fill()) return {};
  }
}

LongLineTake TextLineReader::TakeLongLine(ScratchFile* copy, LongLineExtent& extent) {
  longLineAhead_ = false;
  const bool positioned = input_->CanReadAt();
  extent = LongLineExtent{};
  extent.file = positioned ? input_ : copy;
  // The line's input offset is the bytes read so far minus those still buffered: 300 read with 40
  // undelivered gives 260.
  extent.offset = positioned ? bytesRead_ - (end_ - begin_) : 0;
  uint64_t length = 0;
  bool endsInCR = false;
  // Takes the next n bytes from begin_ as part of the line.
  const auto take = [&](size_t n) {
    if (n == 0) return true;
    if (!positioned && !copy->Append(buffer_.data() + begin_, n)) return false;
    // Remembering a trailing CR lets a CR LF split across two blocks still be seen.
    endsInCR = buffer_.data()[begin_ + n - 1] == '\r';
    length += n;
    begin_ += n;
    return true;
  };
  if (!take(end_ - begin_)) return LongLineTake::CopyFailed;
  scanned_ = 0;
  // Each take empties the buffer, so Fill carries nothing and one block is reused for the whole
  // line.
  while (!endOfData_ && Fill()) {
    const char* data = buffer_.data();
    const char* lf = FindByte(data + begin_, end_ - begin_, '\n');
    const size_t n = lf != nullptr ? static_cast<size_t>(lf - data) - begin_
                                   : end_ - begin_;
    if (!take(n)) return LongLineTake::CopyFailed;
    if (lf != nullptr) {
      ++begin_;  // the LF
      extent.lineEnd = true;
      break;
    }
  }
  if (failed_) return LongLineTake::ReadFailed;
  // CR LF is the line end; a CR before the end of the data is a byte of it.
  extent.crLf = extent.lineEnd && endsInCR;
  // The CR of a CR LF is left out: a line of 1000 bytes ending in CR, then LF, has 999 body bytes.
  extent.bodyBytes = length - (extent.crLf ? 1 : 0);
  return LongLineTake::Taken;
}

void TextLineReader::Consume(size_t bytes) {
  // Clamped to the undelivered bytes; scanned_ resets because it counted from the old begin_.
  begin_ += std::min(bytes, end_ - begin_);
  scanned_ = 0;
}

std::string_view TextLineReader::TakeRest() {
  // Only at the end of the data, and only once.
  if (failed_ || !endOfData_ || begin_ == end_) return {};
  const std::string_view rest(buffer_.data() + begin_, end_ - begin_);
  begin_ = end_;
  scanned_ = 0;
  return rest;
}

bool TextLineReader::Fill() {
  if (endOfData_) return false;
  // Each read lands on a page boundary: unless it already would, the bytes
  // not yet delivered move to end just before one.
  const size_t carried = end_ - begin_;
  // Moves are needed when end_ is off a page boundary or a block no longer fits after it. For
  // example, 100 carried bytes go to 3996–4095 and the read starts at 4096.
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
  if (got <= 0) {
    // End of input and a read error both end the data; only a negative count marks failure.
    failed_ = got < 0;
    endOfData_ = true;
    return false;
  }
  const uint64_t readFrom = bytesRead_;
  bytesRead_ += static_cast<uint64_t>(got);
  const char* ctrlZ = FindByte(buffer_.data() + end_, static_cast<size_t>(got), CTRL_Z);
  if (ctrlZ != nullptr) {
    // readFrom is where this read began in the input, so this offset counts from the input's
    // start; bytesRead_ still includes the bytes after it.
    ctrlZOffset_ = readFrom + static_cast<uint64_t>(ctrlZ - (buffer_.data() + end_));
    end_ = static_cast<const char*>(ctrlZ) - buffer_.data();
    endOfData_ = true;  // nothing after the first Ctrl-Z is data
    stoppedAtCtrlZ_ = true;
    return true;
  }
  end_ += static_cast<size_t>(got);
  return true;
}

}  // namespace quillet
