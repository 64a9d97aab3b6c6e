// Reads a source text file line by line in text mode.
//
// The data ends before the first 0x1A byte (Ctrl-Z). Each CR LF pair becomes
// one LF; every other byte passes unchanged, NUL bytes included. A line is
// delivered whole, however long, with its LF when it has one.
//
// Two ways in: ReadLine hands out one line text at a time; CompleteLines and
// Consume hand out the raw bytes of many complete lines at once (CR LF pairs
// not yet folded), for callers that work on whole blocks. Callers of the
// second way may set a long-line limit: a line that goes on beyond it is not
// gathered in memory but measured by TakeLongLine, to be read again by
// position (from the source, or from a scratch copy of it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "io/aligned_buffer.h"
#include "quillet/file_system.h"

namespace quillet {

// Bytes the caller may change in place.
struct ByteSpan {
  char* data = nullptr;
  size_t size = 0;
};

// Where a long line's text lies: `bodyBytes` bytes from `offset` in `file`
// (positioned reads), then an LF when `lineEnd` (its CR LF, then `crLf`, or
// LF in the source).
struct LongLineExtent {
  InputFile* file = nullptr;
  uint64_t offset = 0;
  uint64_t bodyBytes = 0;
  bool lineEnd = false;
  bool crLf = false;
};

enum class LongLineTake { Taken, ReadFailed, CopyFailed };

class TextLineReader {
 public:
  static constexpr size_t DEFAULT_BLOCK_BYTES = 256 * 1024;

  // Reads from `input`, which must outlive the reader.
  // CompleteLines gathers no line longer than `longLineBytes` (see above).
  explicit TextLineReader(InputFile& input, size_t blockBytes = DEFAULT_BLOCK_BYTES,
                          size_t longLineBytes = SIZE_MAX);
  // Reads from an input it owns.
  explicit TextLineReader(std::unique_ptr<InputFile> input,
                          size_t blockBytes = DEFAULT_BLOCK_BYTES,
                          size_t longLineBytes = SIZE_MAX);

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

  // True when CompleteLines came back empty because the next line holds no
  // LF within the long-line limit and the data goes on.
  bool LongLineAhead() const { return longLineAhead_; }
  // Whether a long line's extent lies in the input itself (it reads by
  // position), so that TakeLongLine needs no copy.
  bool ReadsByPosition() const { return input_->CanReadAt(); }
  // Reads that line to its end (its LF, a Ctrl-Z or the end of the input)
  // with the reader's one block, and delivers it. Where the input reads by
  // position the extent lies in the input itself, and `copy` may be null;
  // otherwise the line's bytes are appended to `copy` and the extent lies
  // there. Afterwards reading goes on after the line.
  LongLineTake TakeLongLine(ScratchFile* copy, LongLineExtent& extent);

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
  size_t longLineBytes_;
  bool longLineAhead_ = false;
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
