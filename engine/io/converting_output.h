// An output that writes text of one code page in another: what is written is converted
// in pieces that end after a line end (or, within a line longer than a piece, at a
// character start), so memory stays bounded whatever the line length. A line the target
// set cannot hold (or bytes that are no character of the source set) ends the writing,
// and the number of that line is kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quillet/code_page.h"
#include "quillet/file_system.h"
#include "text/character_rule.h"
#include "text/charset_converter.h"

namespace quillet {

class ConvertingOutput : public OutputFile {
 public:
  ConvertingOutput(OutputFile& target, std::unique_ptr<CharsetConverter> converter,
                   const CodePage& sourceCodePage);
  bool Write(const char* data, size_t size) override;
  // Converts what is left, then closes the target.
  bool Close() override;
  SystemError LastError() const override { return failedLine_ != 0 ? 0 : target_.LastError(); }
  // The number (from 1) of the first line that could not be converted; 0 when none.
  int64_t FailedLine() const { return failedLine_; }

 private:
  bool ConvertPiece(size_t size);

  OutputFile& target_;
  std::unique_ptr<CharsetConverter> converter_;
  CharacterRule characters_;
  std::string pending_;
  std::string converted_;
  int64_t linesBefore_ = 0;  // line ends converted so far
  int64_t failedLine_ = 0;
};

}  // namespace quillet
