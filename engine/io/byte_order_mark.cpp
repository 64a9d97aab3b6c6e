/*
 * Hides a byte-order mark at a source's start and writes it first in the output. MarkSkippingInput
 * decides once whether the mark is there. A positioned source is probed with ReadAt, so its Read
 * position stays at the start and Read later drops the mark. A stream is read forward, and the
 * bytes that turn out to be no mark are kept in peeked_ and handed out before the rest.
 * MarkFirstOutput asks the input's FoundMark at its first Write or Close, so the mark goes out
 * only if the input has found it by then.
 */
#include "io/byte_order_mark.h"

#include <algorithm>
#include <cstring>

namespace quillet {

std::string_view ByteOrderMarkOf(const CodePage& codePage) {
  switch (codePage.number()) {
    case CodePage::UTF8: return "\xEF\xBB\xBF";
    case CodePage::UTF16_LE: return "\xFF\xFE";
    case CodePage::UTF16_BE: return "\xFE\xFF";
    default: return {};
  }
}

MarkSkippingInput::MarkSkippingInput(InputFile& source, std::string_view mark)
    : source_(source), mark_(mark), state_(mark.empty() ? State::Unmarked : State::Undecided) {
  // A positioned source is decided at once; a stream waits until its first Read.
  if (state_ == State::Undecided && source_.CanReadAt()) Decide();
}

bool MarkSkippingInput::Decide() {
  if (source_.CanReadAt()) {
    // Holds the mark's bytes, at most three for the marks ByteOrderMarkOf gives.
    char start[4];
    size_t got = 0;
    while (got < mark_.size()) {
      const std::ptrdiff_t n = source_.ReadAt(got, start + got, mark_.size() - got);
      if (n < 0) return false;
      // A source shorter than the mark ends the probe, and the compare below then fails: a 2-byte
      // file tested against EF BB BF is Unmarked.
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    state_ = std::string_view(start, got) == mark_ ? State::Marked : State::Unmarked;
    // Read goes on from the start; the mark's bytes are read and dropped there.
    if (state_ == State::Marked) peeked_.assign(mark_);
    return true;
  }
  // A stream: read until the bytes are no beginning of the mark, or are all of it.
  while (peeked_.size() < mark_.size() && mark_.substr(0, peeked_.size()) == peeked_) {
    char byte[4];
    const std::ptrdiff_t n = source_.Read(byte, mark_.size() - peeked_.size());
    if (n < 0) return false;
    if (n == 0) break;
    peeked_.append(byte, static_cast<size_t>(n));
  }
  // On a mark nothing is kept to hand out. Otherwise all bytes read are kept, which may run past
  // the byte that stopped matching.
  if (peeked_ == mark_) {
    state_ = State::Marked;
    peeked_.clear();
  } else {
    state_ = State::Unmarked;
  }
  return true;
}

std::ptrdiff_t MarkSkippingInput::Read(char* buffer, size_t size) {
  // A failed decision is reported as -1, like a failed read.
  if (state_ == State::Undecided && !Decide()) return -1;
  // For a positioned source peeked_ holds the mark itself, and handed_ counts how many of its
  // bytes were already skipped.
  if (source_.CanReadAt() && state_ == State::Marked && handed_ < peeked_.size()) {
    // The source's own Read starts at its first byte: drop the mark there.
    while (handed_ < peeked_.size()) {
      char skipped[4];
      const std::ptrdiff_t n = source_.Read(skipped, peeked_.size() - handed_);
      // A read error or an end inside the mark is passed on as is.
      if (n <= 0) return n;
      handed_ += static_cast<size_t>(n);
    }
  } else if (!source_.CanReadAt() && handed_ < peeked_.size()) {
    // Kept stream bytes go out first, possibly fewer than asked; a later Read goes on to the
    // source.
    const size_t n = std::min(size, peeked_.size() - handed_);
    std::memcpy(buffer, peeked_.data() + handed_, n);
    handed_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  return source_.Read(buffer, size);
}

int64_t MarkSkippingInput::Size() const {
  const int64_t size = source_.Size();
  // Size and ReadAt shift by the mark's length only once it is found, so offset 0 is the first
  // byte after the mark.
  return size >= 0 && FoundMark() ? size - static_cast<int64_t>(mark_.size()) : size;
}

std::ptrdiff_t MarkSkippingInput::ReadAt(uint64_t offset, char* buffer, size_t size) {
  return source_.ReadAt(offset + MarkLength(), buffer, size);
}

bool MarkFirstOutput::PutMark() {
  if (asked_) return true;
  asked_ = true;
  // Nothing is written when the input found no mark; with a null input the mark is always written.
  if (mark_.empty() || (input_ != nullptr && !input_->FoundMark())) return true;
  written_ = target_.Write(mark_.data(), mark_.size());
  return written_;
}

bool MarkFirstOutput::Write(const char* data, size_t size) {
  return PutMark() && target_.Write(data, size);
}

bool MarkFirstOutput::Close() {
  const bool put = PutMark();
  // The target is closed even when the mark failed, and either failure makes the result false.
  return target_.Close() && put;
}

}  // namespace quillet
