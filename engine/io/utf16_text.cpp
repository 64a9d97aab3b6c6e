#include "io/utf16_text.h"

#include <cstring>

#include "text/utf8_rule.h"

namespace quillet {
namespace {

constexpr size_t RAW_BYTES = 64 * 1024;
constexpr size_t FLUSH_BYTES = 64 * 1024;
constexpr size_t LONGEST_UTF8 = 4;

uint64_t Load64(const unsigned char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

size_t PutUtf8(uint32_t code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (code >> 18));
  out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

}  // namespace

Utf16DecodingInput::Utf16DecodingInput(InputFile& source, ByteOrder order)
    : source_(source), order_(order), raw_(new char[RAW_BYTES]) {}

void Utf16DecodingInput::Fail(TextCodingError::Kind kind, uint64_t offset) {
  error_ = TextCodingError{kind, offset};
  failed_ = true;
}

bool Utf16DecodingInput::Fill() {
  const size_t kept = rawEnd_ - rawBegin_;
  std::memmove(raw_.get(), raw_.get() + rawBegin_, kept);
  rawBegin_ = 0;
  rawEnd_ = kept;
  const std::ptrdiff_t got = source_.Read(raw_.get() + kept, RAW_BYTES - kept);
  // A failed read (a signal's interruption among them) may be tried again.
  readFailed_ = got < 0;
  if (got < 0) return false;
  if (got == 0) sourceEnded_ = true;
  rawEnd_ += static_cast<size_t>(got);
  return got > 0;
}

// Decodes whole characters from the raw bytes into `out` while `room` holds the longest
// one; stops at a surrogate pair cut by the end of the raw bytes.
size_t Utf16DecodingInput::Decode(char* out, size_t room) {
  const auto* raw = reinterpret_cast<const unsigned char*>(raw_.get());
  const bool little = order_ == ByteOrder::LittleEndian;
  const auto unitAt = [raw, little](size_t at) -> uint32_t {
    return little ? raw[at] | (raw[at + 1] << 8) : (raw[at] << 8) | raw[at + 1];
  };
  // Four ASCII units at a time: every high byte zero and every low byte below 0x80.
  const uint64_t notAscii = little ? 0xFF80FF80FF80FF80ull : 0x80FF80FF80FF80FFull;
  size_t produced = 0;
  size_t at = rawBegin_;
  while (rawEnd_ - at >= 2 && room - produced >= LONGEST_UTF8) {
    if (rawEnd_ - at >= 8 && room - produced >= 4 && (Load64(raw + at) & notAscii) == 0) {
      const size_t step = little ? 0 : 1;
      out[produced] = static_cast<char>(raw[at + step]);
      out[produced + 1] = static_cast<char>(raw[at + 2 + step]);
      out[produced + 2] = static_cast<char>(raw[at + 4 + step]);
      out[produced + 3] = static_cast<char>(raw[at + 6 + step]);
      produced += 4;
      at += 8;
      continue;
    }
    uint32_t code = unitAt(at);
    // A character of one unit outside the surrogates: written at once, and the next
    // ones too while they are such (most of a Chinese text).
    if ((code & 0xF800) != 0xD800) {
      for (;;) {
        if (code < 0x80) {
          out[produced++] = static_cast<char>(code);
        } else if (code < 0x800) {
          out[produced] = static_cast<char>(0xC0 | (code >> 6));
          out[produced + 1] = static_cast<char>(0x80 | (code & 0x3F));
          produced += 2;
        } else {
          out[produced] = static_cast<char>(0xE0 | (code >> 12));
          out[produced + 1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          out[produced + 2] = static_cast<char>(0x80 | (code & 0x3F));
          produced += 3;
        }
        at += 2;
        if (rawEnd_ - at < 2 || room - produced < LONGEST_UTF8) break;
        code = unitAt(at);
        if (code < 0x80 || (code & 0xF800) == 0xD800) break;
      }
      continue;
    }
    size_t used = 2;
    if (IsHighSurrogate(code)) {
      if (rawEnd_ - at < 4) {
        if (sourceEnded_) {
          Fail(rawEnd_ - at == 3 ? TextCodingError::Kind::OddLastByte
                                 : TextCodingError::Kind::UnpairedSurrogate,
               rawOffset_ + (at - rawBegin_) + (rawEnd_ - at == 3 ? 2 : 0));
        }
        break;
      }
      const uint32_t low = unitAt(at + 2);
      if (!IsLowSurrogate(low)) {
        Fail(TextCodingError::Kind::UnpairedSurrogate, rawOffset_ + (at - rawBegin_));
        break;
      }
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      used = 4;
    } else if (IsLowSurrogate(code)) {
      Fail(TextCodingError::Kind::UnpairedSurrogate, rawOffset_ + (at - rawBegin_));
      break;
    }
    produced += PutUtf8(code, out + produced);
    at += used;
  }
  rawOffset_ += at - rawBegin_;
  rawBegin_ = at;
  return produced;
}

std::ptrdiff_t Utf16DecodingInput::Read(char* buffer, size_t size) {
  if (size == 0) return 0;
  if (pendingBegin_ < pending_.size()) {
    const size_t n = std::min(size, pending_.size() - pendingBegin_);
    std::memcpy(buffer, pending_.data() + pendingBegin_, n);
    pendingBegin_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  for (;;) {
    if (failed_) return -1;
    if (size < LONGEST_UTF8) {
      // Too little room for a character: decode one aside and hand it out in pieces.
      char one[LONGEST_UTF8];
      const size_t n = Decode(one, LONGEST_UTF8);
      if (n > 0) {
        pending_.assign(one, n);
        pendingBegin_ = 0;
        return Read(buffer, size);
      }
    } else {
      const size_t n = Decode(buffer, size);
      if (n > 0) return static_cast<std::ptrdiff_t>(n);
    }
    if (failed_) return -1;
    if (sourceEnded_) {
      if (rawEnd_ - rawBegin_ == 1) {
        Fail(TextCodingError::Kind::OddLastByte, rawOffset_);
        return -1;
      }
      return 0;
    }
    if (!Fill() && readFailed_) return -1;
  }
}

Utf16EncodingOutput::Utf16EncodingOutput(OutputFile& target, ByteOrder order)
    : target_(target), order_(order) {
  out_.reserve(FLUSH_BYTES + 64);
}

void Utf16EncodingOutput::PutUnit(uint32_t unit) {
  if (order_ == ByteOrder::LittleEndian) {
    out_ += static_cast<char>(unit & 0xFF);
    out_ += static_cast<char>(unit >> 8);
  } else {
    out_ += static_cast<char>(unit >> 8);
    out_ += static_cast<char>(unit & 0xFF);
  }
}

size_t Utf16EncodingOutput::Encode(const unsigned char* data, size_t size) {
  size_t at = 0;
  while (at < size) {
    if (size - at >= 8 && (Load64(data + at) & 0x8080808080808080ull) == 0) {
      for (size_t k = 0; k < 8; ++k) PutUnit(data[at + k]);
      at += 8;
      continue;
    }
    const Utf8Lead lead = Utf8LeadOf(data[at]);
    const size_t length = lead.length;
    if (length == 0) {
      error_ = TextCodingError{TextCodingError::Kind::NotUtf8, written_ + at};
      return at;
    }
    const size_t available = std::min(length, size - at);
    for (size_t k = 1; k < available; ++k) {
      const unsigned char byte = data[at + k];
      const bool fits = k == 1 ? byte >= lead.low && byte <= lead.high : (byte & 0xC0) == 0x80;
      if (!fits) {
        error_ = TextCodingError{TextCodingError::Kind::NotUtf8, written_ + at};
        return at;
      }
    }
    if (available < length) return at;  // cut: the rest comes with the next Write
    uint32_t code = length == 1 ? data[at] : data[at] & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) code = (code << 6) | (data[at + k] & 0x3F);
    if (code >= 0x10000) {
      PutUnit(0xD800 + ((code - 0x10000) >> 10));
      PutUnit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      PutUnit(code);
    }
    at += length;
  }
  return at;
}

bool Utf16EncodingOutput::Flush() {
  if (out_.empty()) return true;
  const bool written = target_.Write(out_.data(), out_.size());
  out_.clear();
  return written;
}

bool Utf16EncodingOutput::Write(const char* data, size_t size) {
  if (error_) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  size_t taken = 0;
  if (carried_ > 0) {
    // Complete the character the last Write cut, then go on from after it.
    while (carried_ < LONGEST_UTF8 && taken < size) carry_[carried_++] = bytes[taken++];
    const uint64_t carryStart = written_;
    const size_t used = Encode(carry_, carried_);
    if (error_) return false;
    if (used == 0) {
      if (taken < size) {
        error_ = TextCodingError{TextCodingError::Kind::NotUtf8, carryStart};
        return false;
      }
      return true;  // still cut: everything so far is carried
    }
    // Bytes of the carry beyond its character belong to the data again.
    taken -= carried_ - used;
    written_ += used;
    carried_ = 0;
  }
  while (taken < size) {
    const size_t chunk = std::min(size - taken, FLUSH_BYTES);
    const size_t used = Encode(bytes + taken, chunk);
    if (error_) return false;
    written_ += used;
    taken += used;
    if (used < chunk) {
      // A character cut by the chunk's end: encode it with the bytes after it, or carry it
      // when the data ends here.
      const size_t left = size - taken;
      if (left < LONGEST_UTF8) {
        std::memcpy(carry_, bytes + taken, left);
        carried_ = left;
        taken = size;
      } else {
        const size_t more = Encode(bytes + taken, std::min(left, LONGEST_UTF8));
        if (error_) return false;
        written_ += more;
        taken += more;
      }
    }
    if (out_.size() >= FLUSH_BYTES && !Flush()) return false;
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
