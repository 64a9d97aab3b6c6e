#include "source_hints.h"

#include <algorithm>

namespace quillet::cli {
namespace {

// The length of the UTF-8 sequence a lead byte starts, 0 for a byte that
// cannot start one.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool ValidSecondByte(unsigned char lead, unsigned char second) {
  if (lead == 0xE0) return second >= 0xA0 && second <= 0xBF;  // no overlong forms
  if (lead == 0xED) return second >= 0x80 && second <= 0x9F;  // no surrogates
  if (lead == 0xF0) return second >= 0x90 && second <= 0xBF;
  if (lead == 0xF4) return second >= 0x80 && second <= 0x8F;
  return second >= 0x80 && second <= 0xBF;
}

}  // namespace

bool LooksLikeUtf8(std::string_view prefix, bool complete) {
  size_t k = 0;
  while (k < prefix.size()) {
    const auto lead = static_cast<unsigned char>(prefix[k]);
    const size_t length = SequenceLength(lead);
    if (length == 0) return false;
    for (size_t n = 1; n < length; ++n) {
      if (k + n == prefix.size()) return !complete;  // cut off at the end
      const auto next = static_cast<unsigned char>(prefix[k + n]);
      if (n == 1 ? !ValidSecondByte(lead, next) : (next & 0xC0) != 0x80) return false;
    }
    k += length;
  }
  return true;
}

std::ptrdiff_t SniffedInput::Read(char* buffer, size_t size) {
  const std::ptrdiff_t got = input_->Read(buffer, size);
  Note(buffer, got);
  return got;
}

std::ptrdiff_t SniffedInput::ReadAt(uint64_t offset, char* buffer, size_t size) {
  const std::ptrdiff_t got = input_->ReadAt(offset, buffer, size);
  if (offset < SNIFFED_BYTES && offset == prefix_.size()) Note(buffer, got);
  return got;
}

void SniffedInput::Note(const char* buffer, std::ptrdiff_t got) {
  if (got > 0 && prefix_.size() < SNIFFED_BYTES) {
    prefix_.append(buffer, std::min(static_cast<size_t>(got), SNIFFED_BYTES - prefix_.size()));
  }
  if (got == 0) complete_ = prefix_.size() < SNIFFED_BYTES;
}

std::unique_ptr<InputFile> SniffingFileSystem::Sniff(std::unique_ptr<InputFile> input) {
  if (sniffed_ || input == nullptr) return input;
  sniffed_ = true;
  return std::make_unique<SniffedInput>(std::move(input), prefix_, complete_);
}

OpenedInput SniffingFileSystem::Sniffed(OpenedInput opened) {
  opened.file = Sniff(std::move(opened.file));
  return opened;
}

}  // namespace quillet::cli
