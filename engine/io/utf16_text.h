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

namespace quillet {

enum class ByteOrder { LittleEndian, BigEndian };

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
  Utf16DecodingInput(InputFile& source, ByteOrder order);
  std::ptrdiff_t Read(char* buffer, size_t size) override;
  SystemError LastError() const override { return error_ ? 0 : source_.LastError(); }
  const std::optional<TextCodingError>& CodingError() const { return error_; }

 private:
  bool Fill();
  size_t Decode(char* out, size_t room);
  void Fail(TextCodingError::Kind kind, uint64_t offset);

  InputFile& source_;
  ByteOrder order_;
  std::unique_ptr<char[]> raw_;
  size_t rawBegin_ = 0;
  size_t rawEnd_ = 0;
  uint64_t rawOffset_ = 0;  // source offset of raw_[rawBegin_]
  bool sourceEnded_ = false;
  bool readFailed_ = false;  // the last read of the source failed
  std::string pending_;     // decoded bytes that did not fit the caller's buffer
  size_t pendingBegin_ = 0;
  std::optional<TextCodingError> error_;
  bool failed_ = false;
};

// Writes UTF-8 bytes to `target` as UTF-16 in `order`. Bytes that are no UTF-8 character
// (checked across Write calls, and at Close for a cut last character) make Write or Close
// return false, with LastError 0 and CodingError set.
class Utf16EncodingOutput : public OutputFile {
 public:
  Utf16EncodingOutput(OutputFile& target, ByteOrder order);
  bool Write(const char* data, size_t size) override;
  bool Close() override;
  SystemError LastError() const override { return error_ ? 0 : target_.LastError(); }
  const std::optional<TextCodingError>& CodingError() const { return error_; }

 private:
  // Encodes whole characters from `data`; returns the bytes used (a cut last character
  // is left), or sets error_.
  size_t Encode(const unsigned char* data, size_t size);
  void PutUnit(uint32_t unit);
  bool Flush();

  OutputFile& target_;
  ByteOrder order_;
  std::string out_;
  unsigned char carry_[4] = {};
  size_t carried_ = 0;
  uint64_t written_ = 0;  // UTF-8 bytes taken so far
  std::optional<TextCodingError> error_;
};

}  // namespace quillet
