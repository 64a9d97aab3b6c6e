// UTF-16 files seen as UTF-8: a reading layer that decodes a UTF-16 source for the engine,
// which works on UTF-8 bytes, and a writing layer that encodes the result back, both
// streaming in bounded memory. A byte-order mark passes as any other character
// (FE FF <-> EF BB BF), so the run keeps it first as it keeps a UTF-8 one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "quillet/code_page.h"
#include "quillet/file_system.h"
#include "quillet/line_options.h"
#include "io/aligned_buffer.h"
#include "simd/utf16_transcode.h"

namespace quillet {

// The byte order of a UTF-16 code page's files (1201 big-endian, 1200 little-endian).
inline ByteOrder ByteOrderOf(const CodePage& codePage) {
  return codePage.number() == CodePage::UTF16_BE ? ByteOrder::BigEndian : ByteOrder::LittleEndian;
}

// The options a UTF-16 file's lines are edited with, as UTF-8: delete and keep count
// characters, as the UTF-8 bytes in between are no unit the file has.
inline LineOptions Utf16LineOptions(LineOptions options) {
  options.deletion.countCharacters = true;
  options.keep.countCharacters = true;
  return options;
}

// Why the bytes could not be converted, and where: `offset` counts bytes of the UTF-16
// source for reading, bytes of the UTF-8 text written for writing.
struct TextCodingError {
  enum class Kind {
    OddLastByte,         // a UTF-16 source whose length is odd
    UnpairedSurrogate,   // a UTF-16 surrogate without its partner
    NotUtf8,             // bytes written that are no UTF-8 character
  };
  Kind kind;
  uint64_t offset;
};

// Reads `source` (UTF-16 in `order`) as UTF-8. A read error of the source is passed on
// (Read returns -1 and LastError tells it); bytes that are no UTF-16 end the reading with
// -1, LastError 0 and CodingError set.
class Utf16DecodingInput : public InputFile {
 public:
  Utf16DecodingInput(InputFile& source, ByteOrder order, SimdLevel level = ProcessorSimdLevel());
  std::ptrdiff_t Read(char* buffer, size_t size) override;
  SystemError LastError() const override { return error_ ? 0 : source_.LastError(); }
  const std::optional<TextCodingError>& CodingError() const { return error_; }
  // The source offset of the first Ctrl-Z character (U+001A) decoded, where the run
  // stops reading; -1 before one.
  int64_t CtrlZOffset() const { return ctrlZOffset_; }

 private:
  bool Fill();
  // Decodes what the raw bytes hold into `out`; 0 when they end in a cut character
  // or nothing (error_ tells an error).
  size_t Decode(char* out, size_t room);
  // The error of the bytes left at the source's end, a cut character.
  void FailAtEnd();

  InputFile& source_;
  ByteOrder order_;
  SimdLevel level_;
  AlignedBuffer raw_;  // a page for the cut character carried, then the block read
  size_t rawBegin_ = 0;
  size_t rawEnd_ = 0;
  uint64_t rawOffset_ = 0;  // source offset of raw_[rawBegin_]
  bool sourceEnded_ = false;
  bool readFailed_ = false;  // the last read of the source failed
  char aside_[LONGEST_UTF8] = {};  // a character decoded for a caller's buffer too small for it
  size_t asideBegin_ = 0;
  size_t asideEnd_ = 0;
  int64_t ctrlZOffset_ = -1;
  std::optional<TextCodingError> error_;
};

// Writes UTF-8 bytes to `target` as UTF-16 in `order`. Bytes that are no UTF-8 character
// (checked across Write calls, and at Close for a cut last character) make Write or Close
// return false, with LastError 0 and CodingError set.
class Utf16EncodingOutput : public OutputFile {
 public:
  Utf16EncodingOutput(OutputFile& target, ByteOrder order, SimdLevel level = ProcessorSimdLevel());
  bool Write(const char* data, size_t size) override;
  bool Close() override;
  SystemError LastError() const override { return error_ ? 0 : target_.LastError(); }
  const std::optional<TextCodingError>& CodingError() const { return error_; }

 private:
  // Takes bytes of `data` (from `taken` on) into the character the last Write cut,
  // until it is whole and encoded; false on an error (error_ set or a failed write).
  bool CompleteCarried(const char* data, size_t size, size_t& taken);
  bool Flush();

  OutputFile& target_;
  ByteOrder order_;
  SimdLevel level_;
  AlignedBuffer out_;
  size_t outSize_ = 0;
  char carry_[LONGEST_UTF8] = {};
  size_t carried_ = 0;
  uint64_t written_ = 0;  // UTF-8 bytes taken so far, the carried ones not among them
  std::optional<TextCodingError> error_;
};

}  // namespace quillet
