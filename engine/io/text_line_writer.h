// Writes the save file in text mode: each LF goes out as CR LF, every other
// byte unchanged (or, after SetLineEnd(LineEnd::Lf), every byte unchanged).
// Nothing is added before the first text or after the last.
//
// Write takes line texts; Reserve/Commit and WriteRaw take bytes already in
// their saved form, for callers that build whole lines or blocks themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "io/aligned_buffer.h"
#include "quillet/file_system.h"
#include "quillet/line_options.h"

namespace quillet {

class TextLineWriter {
 public:
  static constexpr size_t DEFAULT_BUFFER_BYTES = 256 * 1024;

  // Writes to `output`, which must outlive the writer.
  explicit TextLineWriter(OutputFile& output, size_t bufferBytes = DEFAULT_BUFFER_BYTES);
  // Writes to an output it owns.
  explicit TextLineWriter(std::unique_ptr<OutputFile> output,
                          size_t bufferBytes = DEFAULT_BUFFER_BYTES);
  ~TextLineWriter();

  // How Write puts out each LF from now on: CrLf (the default) or Lf; Keep is
  // not a form of its own here (the caller sets the form of each line).
  void SetLineEnd(LineEnd end) { bareLf_ = end == LineEnd::Lf; }

  // False once any write has failed; later writes are dropped.
  bool Write(std::string_view text);

  // Bytes in their saved form. Small pieces are gathered in the buffer;
  // large ones go out directly.
  bool WriteRaw(const char* data, size_t size);
  // Room for `size` bytes in the buffer, to be filled and then committed;
  // null when the writer has failed or the bytes do not fit the buffer at all.
  char* Reserve(size_t size) {
    if (size <= buffer_.size() - used_ && !failed_ && !closed_) return buffer_.data() + used_;
    return ReserveAfterFlush(size);
  }
  void Commit(size_t size) { used_ += size; }

  // Hands the gathered bytes to the output; false when the write failed.
  bool Flush();
  // Flushes and closes; false when a write or the close failed.
  bool Close();
  bool Failed() const { return failed_; }
  SystemError Error() const { return failed_ ? output_->LastError() : 0; }
  // Bytes handed to the output so far, or gathered for it.
  uint64_t BytesWritten() const { return flushed_ + used_; }

 private:
  char* ReserveAfterFlush(size_t size);

  std::unique_ptr<OutputFile> owned_;
  OutputFile* output_;
  AlignedBuffer buffer_;
  size_t used_ = 0;
  uint64_t flushed_ = 0;
  bool failed_ = false;
  bool closed_ = false;
  bool bareLf_ = false;
};

// The line ends a run writes, set on its writer line by line: with CR LF or
// LF, every LF so; with the line ends kept, each line's own, and a last line
// without LF takes the form of the line before it in the source.
class SavedLineEnds {
 public:
  SavedLineEnds(LineEnd lineEnd, TextLineWriter& writer) : lineEnd_(lineEnd), writer_(writer) {
    if (lineEnd == LineEnd::Lf) writer.SetLineEnd(LineEnd::Lf);
  }
  // Before the line of the source that ends in LF, after a CR when `crLf`.
  void BeforeLine(bool crLf) {
    if (lineEnd_ == LineEnd::Keep) writer_.SetLineEnd(crLf ? LineEnd::CrLf : LineEnd::Lf);
  }

 private:
  LineEnd lineEnd_;
  TextLineWriter& writer_;
};

}  // namespace quillet
