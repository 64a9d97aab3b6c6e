#include "io/utf16_text.h"

#include <algorithm>
#include <cstring>

namespace quillet {
namespace {

// Blocks of whole pages, read and written at page boundaries. Larger blocks cost more: with
// 1 MiB writes the system time of a 370 MiB identity run went from 0.15 to 0.3-1.0 s.
constexpr size_t RAW_BYTES = 128 * 1024;
constexpr size_t ENCODED_BYTES = 128 * 1024;
constexpr char CTRL_Z = '\x1A';

// The UTF-16 bytes of the whole UTF-8 characters of [begin, end): two for each, four
// for each of four bytes.
uint64_t Utf16BytesOf(const char* begin, const char* end) {
  uint64_t bytes = 0;
  for (const char* at = begin; at < end; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    bytes += (byte & 0xC0) != 0x80 ? 2 : 0;
    bytes += byte >= 0xF0 ? 2 : 0;
  }
  return bytes;
}

}  // namespace

Utf16DecodingInput::Utf16DecodingInput(InputFile& source, ByteOrder order, SimdLevel level)
    : source_(source), order_(order), level_(level), raw_(PAGE_BYTES + RAW_BYTES) {}

bool Utf16DecodingInput::Fill() {
  // What is kept (the start of a cut character) goes just before the second page.
  const size_t kept = rawEnd_ - rawBegin_;
  const size_t at = kept <= PAGE_BYTES ? PAGE_BYTES - kept : 0;
  std::memmove(raw_.data() + at, raw_.data() + rawBegin_, kept);
  rawBegin_ = at;
  rawEnd_ = at + kept;
  const std::ptrdiff_t got = source_.Read(raw_.data() + rawEnd_, raw_.size() - rawEnd_);
  // A failed read (a signal's interruption among them) may be tried again.
  readFailed_ = got < 0;
  if (got < 0) return false;
  if (got == 0) sourceEnded_ = true;
  rawEnd_ += static_cast<size_t>(got);
  return got > 0;
}

size_t Utf16DecodingInput::Decode(char* out, size_t room) {
  const TranscodeResult decoded =
      Utf16ToUtf8(raw_.data() + rawBegin_, rawEnd_ - rawBegin_, out, room, order_, level_);
  if (ctrlZOffset_ < 0) {
    if (const void* ctrlZ = std::memchr(out, CTRL_Z, decoded.written)) {
      ctrlZOffset_ = static_cast<int64_t>(rawOffset_ + Utf16BytesOf(out, static_cast<const char*>(ctrlZ)));
    }
  }
  rawBegin_ += decoded.read;
  rawOffset_ += decoded.read;
  if (decoded.stop == TranscodeStop::Invalid) {
    error_ = TextCodingError{TextCodingError::Kind::UnpairedSurrogate, rawOffset_};
  }
  return decoded.written;
}

void Utf16DecodingInput::FailAtEnd() {
  // A single byte, or a high surrogate alone or before a single byte.
  const size_t left = rawEnd_ - rawBegin_;
  error_ = left % 2 == 1 ? TextCodingError{TextCodingError::Kind::OddLastByte, rawOffset_ + left - 1}
                         : TextCodingError{TextCodingError::Kind::UnpairedSurrogate, rawOffset_};
}

std::ptrdiff_t Utf16DecodingInput::Read(char* buffer, size_t size) {
  if (size == 0) return 0;
  for (;;) {
    if (asideBegin_ < asideEnd_) {
      const size_t n = std::min(size, asideEnd_ - asideBegin_);
      std::memcpy(buffer, aside_ + asideBegin_, n);
      asideBegin_ += n;
      return static_cast<std::ptrdiff_t>(n);
    }
    if (error_) return -1;
    if (rawBegin_ < rawEnd_) {
      if (size < LONGEST_UTF8) {
        // Too little room for every character: decode one aside, handed out in pieces.
        asideBegin_ = 0;
        asideEnd_ = Decode(aside_, LONGEST_UTF8);
        if (asideEnd_ > 0) continue;
      } else {
        const size_t n = Decode(buffer, size);
        if (n > 0) return static_cast<std::ptrdiff_t>(n);
      }
      if (error_) return -1;
    }
    if (sourceEnded_) {
      if (rawBegin_ == rawEnd_) return 0;
      FailAtEnd();
      return -1;
    }
    if (!Fill() && readFailed_) return -1;
  }
}

Utf16EncodingOutput::Utf16EncodingOutput(OutputFile& target, ByteOrder order, SimdLevel level)
    : target_(target), order_(order), level_(level), out_(ENCODED_BYTES) {}

bool Utf16EncodingOutput::Flush() {
  if (outSize_ == 0) return true;
  const size_t size = outSize_;
  outSize_ = 0;
  return target_.Write(out_.data(), size);
}

bool Utf16EncodingOutput::CompleteCarried(const char* data, size_t size, size_t& taken) {
  if (ENCODED_BYTES - outSize_ < LONGEST_UTF16 && !Flush()) return false;
  for (;;) {
    const TranscodeResult encoded =
        Utf8ToUtf16(carry_, carried_, out_.data() + outSize_, ENCODED_BYTES - outSize_, order_, level_);
    if (encoded.stop == TranscodeStop::Invalid) {
      error_ = TextCodingError{TextCodingError::Kind::NotUtf8, written_};
      return false;
    }
    if (encoded.stop != TranscodeStop::Cut) {
      outSize_ += encoded.written;
      written_ += carried_;
      carried_ = 0;
      return true;
    }
    if (taken == size) return true;  // still cut: the next Write goes on with it
    carry_[carried_++] = data[taken++];
  }
}

bool Utf16EncodingOutput::Write(const char* data, size_t size) {
  if (error_) return false;
  size_t taken = 0;
  if (carried_ > 0 && !CompleteCarried(data, size, taken)) return false;
  while (taken < size && carried_ == 0) {
    const TranscodeResult encoded = Utf8ToUtf16(data + taken, size - taken, out_.data() + outSize_,
                                                ENCODED_BYTES - outSize_, order_, level_);
    taken += encoded.read;
    written_ += encoded.read;
    outSize_ += encoded.written;
    switch (encoded.stop) {
      case TranscodeStop::End:
        break;
      case TranscodeStop::Full:
        if (!Flush()) return false;
        break;
      case TranscodeStop::Cut:
        carried_ = size - taken;
        std::memcpy(carry_, data + taken, carried_);
        taken = size;
        break;
      case TranscodeStop::Invalid:
        error_ = TextCodingError{TextCodingError::Kind::NotUtf8, written_};
        return false;
    }
  }
  return true;
}

bool Utf16EncodingOutput::Close() {
  bool ok = !error_;
  if (ok && carried_ > 0) {
    error_ = TextCodingError{TextCodingError::Kind::NotUtf8, written_};
    ok = false;
  }
  if (ok) ok = Flush();
  return target_.Close() && ok;
}

}  // namespace quillet
