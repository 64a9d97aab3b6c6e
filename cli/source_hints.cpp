#include "source_hints.h"

#include <algorithm>

#include "quillet/text_signs.h"

namespace quillet::cli {
bool LooksLikeUtf8(std::string_view prefix, bool complete) {
  return ReadTextSigns(prefix, complete).utf8;
}

std::ptrdiff_t SniffedInput::Read(char* buffer, size_t size) {
  const std::ptrdiff_t got = input_->Read(buffer, size);
  Note(readOffset_, buffer, got);
  if (got > 0) readOffset_ += static_cast<uint64_t>(got);
  return got;
}

std::ptrdiff_t SniffedInput::ReadAt(uint64_t offset, char* buffer, size_t size) {
  const std::ptrdiff_t got = input_->ReadAt(offset, buffer, size);
  Note(offset, buffer, got);
  return got;
}

// Bytes read at `offset` extend the copy where they reach past its end from within it,
// whichever read (the run's, or a look at the first bytes for a mark) brought them.
void SniffedInput::Note(uint64_t offset, const char* buffer, std::ptrdiff_t got) {
  const uint64_t have = prefix_.size();
  if (got > 0 && have < SNIFFED_BYTES && offset <= have &&
      offset + static_cast<uint64_t>(got) > have) {
    const size_t skip = static_cast<size_t>(have - offset);
    prefix_.append(buffer + skip, std::min(static_cast<size_t>(got) - skip, SNIFFED_BYTES - prefix_.size()));
  }
  if (got == 0 && offset == have) complete_ = prefix_.size() < SNIFFED_BYTES;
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
