// Reads a source text file line by line in text mode.
//
// The data ends before the first 0x1A byte (Ctrl-Z). Each CR LF pair becomes
// one LF; every other byte passes unchanged, NUL bytes included. A line is
// delivered whole, however long, with its LF when it has one.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "aligned_buffer.h"
#include "file_system.h"

namespace quillet {

class TextLineReader {
 public:
  static constexpr size_t DEFAULT_BLOCK_BYTES = 256 * 1024;

  explicit TextLineReader(FileSystem& fileSystem = NativeFileSystem(),
                          size_t blockBytes = DEFAULT_BLOCK_BYTES);
  // Reads from an already open input (tests and fuzzing).
  explicit TextLineReader(std::unique_ptr<InputFile> input,
                          size_t blockBytes = DEFAULT_BLOCK_BYTES);

  bool Open(const std::string& path);
  const FileIdentity& identity() const { return identity_; }

  // The next line text, valid until the next call. False at the end of the
  // data and after a read error; Failed() tells the two apart.
  bool ReadLine(std::string_view& line);
  bool ReadLine(std::string& line);
  bool Failed() const { return failed_; }

  void Close();

 private:
  friend class LineLoop;  // the run's block-wise line loop

  bool Fill();

  FileSystem* fileSystem_ = nullptr;
  std::unique_ptr<InputFile> input_;
  FileIdentity identity_;
  size_t blockBytes_;
  AlignedBuffer buffer_;
  size_t begin_ = 0;  // first byte not yet delivered
  size_t end_ = 0;    // end of the bytes read so far
  size_t scanned_ = 0;  // bytes from begin_ known to hold no LF
  bool endOfData_ = false;
  bool failed_ = false;
};

}  // namespace quillet
