// Reads a source text file line by line in text mode.
//
// The data ends before the first 0x1A byte (Ctrl-Z). Each CR LF pair becomes
// one LF; every other byte passes unchanged, NUL bytes included. A line is
// delivered whole, however long, with its LF when it has one.
//
// Two ways in: ReadLine hands out one line text at a time; CompleteLines and
// Consume hand out the raw bytes of many complete lines at once (CR LF pairs
// not yet folded), for callers that work on whole blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "aligned_buffer.h"
#include "file_system.h"

namespace quillet {

// Bytes the caller may change in place.
struct ByteSpan {
  char* data = nullptr;
  size_t size = 0;
};

class TextLineReader {
 public:
  static constexpr size_t DEFAULT_BLOCK_BYTES = 256 * 1024;

  // Reads from `input`, which must outlive the reader.
  explicit TextLineReader(InputFile& input, size_t blockBytes = DEFAULT_BLOCK_BYTES);
  // Reads from an input it owns.
  explicit TextLineReader(std::unique_ptr<InputFile> input,
                          size_t blockBytes = DEFAULT_BLOCK_BYTES);

  // The next line text, valid until the next call. False at the end of the
  // data and after a read error; Failed() tells the two apart.
  bool ReadLine(std::string_view& line);
  bool ReadLine(std::string& line);

  // The buffered bytes from the next line on up to and including the last LF
  // read so far, reading more until at least one line is complete. Empty at
  // the end of the data (Rest() then holds a last line without LF) and after
  // a read error. Valid until Consume.
  ByteSpan CompleteLines();
  // Marks `bytes` bytes from the start of CompleteLines() as delivered.
  void Consume(size_t bytes);
  // At the end of the data, the bytes after the last LF; delivered by the call.
  std::string_view TakeRest();

  bool Failed() const { return failed_; }
  // Whether the end of the data has been met (the input's end, a Ctrl-Z or a
  // read error).
  bool ReachedEnd() const { return endOfData_; }
  // Whether the data ended at a Ctrl-Z rather than at the end of the input.
  bool StoppedAtCtrlZ() const { return stoppedAtCtrlZ_; }
  // Where in the input that Ctrl-Z stands (its offset from the start).
  uint64_t CtrlZOffset() const { return ctrlZOffset_; }
  SystemError Error() const { return failed_ ? input_->LastError() : 0; }
  // Bytes taken from the input so far, including any after a Ctrl-Z.
  uint64_t BytesRead() const { return bytesRead_; }

 private:
  bool Fill();

  std::unique_ptr<InputFile> owned_;
  InputFile* input_;
  size_t blockBytes_;
  AlignedBuffer buffer_;
  size_t begin_ = 0;  // first byte not yet delivered
  size_t end_ = 0;    // end of the bytes read so far
  size_t scanned_ = 0;  // bytes from begin_ known to hold no LF
  uint64_t bytesRead_ = 0;
  bool endOfData_ = false;
  bool failed_ = false;
  bool stoppedAtCtrlZ_ = false;
  uint64_t ctrlZOffset_ = 0;
};

}  // namespace quillet
