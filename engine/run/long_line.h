// Lines too long to hold in memory, and the tools the edits and the filter
// use on them: a line is read by position, in chunks, as often as a rule
// needs, and what a rule makes of it goes to a byte sink (the save file, or
// a scratch file that the next rule reads in turn). Memory stays at a few
// chunks, whatever the length of the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/file_system.h"
#include "quillet/run_result.h"

namespace quillet {

// A line text of known size, read by position.
class LongLine {
 public:
  virtual ~LongLine() = default;
  virtual uint64_t Size() const = 0;
  // Exactly `size` bytes from `offset` (offset + size <= Size()); false on
  // a failure, which the line has recorded in its run's LongLineWork.
  virtual bool ReadAt(uint64_t offset, char* buffer, size_t size) = 0;
};

// Where a rule puts the bytes it makes.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Put(std::string_view bytes) = 0;
};

// The first failure met while a long line was worked on: the file it
// concerns (the source, or the save side for the scratch files) and the
// system's reason.
struct LongLineFailure {
  RunFile file = RunFile::None;
  SystemError error = 0;
  bool tooLong = false;  // the line is longer than the run lets a rule hold whole
  bool failed() const { return file != RunFile::None; }
};

// What the rules share while they work on one long line: the chunk size,
// the file layer that makes scratch files, and the first failure.
class LongLineWork {
 public:
  LongLineWork(size_t chunkBytes, FileSystem& scratchFiles,
               uint64_t wholeLineLimit = UINT64_MAX)
      : chunkBytes_(chunkBytes < 1 ? 1 : chunkBytes), scratchFiles_(scratchFiles),
        wholeLineLimit_(wholeLineLimit) {}

  size_t chunkBytes() const { return chunkBytes_; }
  const LongLineFailure& failure() const { return failure_; }
  void Fail(RunFile file, SystemError error) {
    if (!failure_.failed()) failure_ = {file, error, false};
  }

  // The whole of `line` in `text`, for the rules that must see it at once;
  // false after recording a read failure, or a line longer than the limit.
  bool ReadWhole(LongLine& line, std::string& text);

  // A new scratch file; null after recording the failure.
  std::unique_ptr<ScratchFile> NewScratch();

 private:
  size_t chunkBytes_;
  FileSystem& scratchFiles_;
  uint64_t wholeLineLimit_;
  LongLineFailure failure_;
};

// The text of `bodyBytes` bytes from `offset` of a file read by position,
// followed by an LF when `lineEnd`. A read failure or a file that has become
// shorter is recorded as a failure of `file`.
class FileLine : public LongLine {
 public:
  FileLine(InputFile& input, uint64_t offset, uint64_t bodyBytes, bool lineEnd, RunFile file,
           LongLineWork& work)
      : input_(input), offset_(offset), bodyBytes_(bodyBytes), lineEnd_(lineEnd), file_(file),
        work_(work) {}
  uint64_t Size() const override { return bodyBytes_ + (lineEnd_ ? 1 : 0); }
  bool ReadAt(uint64_t offset, char* buffer, size_t size) override;

 private:
  InputFile& input_;
  uint64_t offset_;
  uint64_t bodyBytes_;
  bool lineEnd_;
  RunFile file_;
  LongLineWork& work_;
};

// A scratch file written by one rule, read as a line by the next.
class ScratchLine : public LongLine {
 public:
  ScratchLine(std::unique_ptr<ScratchFile> file, LongLineWork& work)
      : file_(std::move(file)),
        line_(*file_, 0, static_cast<uint64_t>(file_->Size()), false, RunFile::Save, work) {}
  uint64_t Size() const override { return line_.Size(); }
  bool ReadAt(uint64_t offset, char* buffer, size_t size) override {
    return line_.ReadAt(offset, buffer, size);
  }

 private:
  std::unique_ptr<ScratchFile> file_;
  FileLine line_;
};

// A text followed by the first `lineBytes` bytes of a line.
class TextThenLine : public LongLine {
 public:
  TextThenLine(std::string_view text, LongLine& line, uint64_t lineBytes)
      : text_(text), line_(line), lineBytes_(lineBytes) {}
  uint64_t Size() const override { return text_.size() + lineBytes_; }
  bool ReadAt(uint64_t offset, char* buffer, size_t size) override;

 private:
  std::string_view text_;
  LongLine& line_;
  uint64_t lineBytes_;
};

// Appends to a scratch file; a failed write is recorded as the save side's.
class ScratchSink : public ByteSink {
 public:
  ScratchSink(ScratchFile& file, LongLineWork& work) : file_(file), work_(work) {}
  bool Put(std::string_view bytes) override;

 private:
  ScratchFile& file_;
  LongLineWork& work_;
};

// Sends the bytes [from, from + size) of `line` to `out`, a chunk at a time.
bool CopyLineBytes(LongLine& line, uint64_t from, uint64_t size, ByteSink& out,
                   LongLineWork& work);

// The last byte of a non-empty line (in `last`); false on a read failure.
bool LastByteOf(LongLine& line, char& last);

// Whether the first `size` bytes of `line` hold `byte` (in `found`).
bool LineHoldsByte(LongLine& line, uint64_t size, char byte, LongLineWork& work, bool& found);

}  // namespace quillet
