// A byte-order mark at the start of a source: not part of the first line, and written
// first in the save file. The input shows the source without its mark (positions and
// size included, so positioned reads and runs in parts see the same bytes); the output
// writes the mark before anything else once the input has found one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "quillet/code_page.h"
#include "quillet/file_system.h"

namespace quillet {

// The mark of `codePage`'s files (EF BB BF for UTF-8, FF FE and FE FF for UTF-16 LE
// and BE); empty for a code page that has none.
std::string_view ByteOrderMarkOf(const CodePage& codePage);

class MarkSkippingInput : public InputFile {
 public:
  // `mark` may be empty: the input then passes every byte.
  MarkSkippingInput(InputFile& source, std::string_view mark);

  std::ptrdiff_t Read(char* buffer, size_t size) override;
  int64_t Size() const override;
  SystemError LastError() const override { return source_.LastError(); }
  bool CanReadAt() const override { return source_.CanReadAt(); }
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override;

  // Known once the first bytes were read: whether the source starts with the mark.
  bool FoundMark() const { return state_ == State::Marked; }
  size_t MarkLength() const { return FoundMark() ? mark_.size() : 0; }

 private:
  enum class State { Undecided, Marked, Unmarked };
  // Reads the first bytes (positioned where the source allows, so that this never
  // waits): false on a read error.
  bool Decide();

  InputFile& source_;
  std::string_view mark_;
  State state_;
  std::string peeked_;  // first bytes read that are no mark, handed out before the rest
  size_t handed_ = 0;
};

// Writes `mark` first when `input` found it (asked at the first write or at Close),
// or always when `input` is null.
class MarkFirstOutput : public OutputFile {
 public:
  MarkFirstOutput(OutputFile& target, const MarkSkippingInput* input, std::string_view mark)
      : target_(target), input_(input), mark_(mark) {}

  bool Write(const char* data, size_t size) override;
  bool Close() override;
  SystemError LastError() const override { return target_.LastError(); }
  size_t MarkWritten() const { return written_ ? mark_.size() : 0; }

 private:
  bool PutMark();

  OutputFile& target_;
  const MarkSkippingInput* input_;
  std::string_view mark_;
  bool asked_ = false;
  bool written_ = false;
};

}  // namespace quillet
