// The engine's only door to the operating system's files.
//
// The run and the text line reader and writer reach files through these
// interfaces, so tests can put a file layer with injected faults in place of
// the real one. The real one has a POSIX and a Win32 branch in one file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quillet {

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes into `buffer`. Returns the number read, 0 at the
  // end of the file, or -1 on a read error.
  virtual std::ptrdiff_t Read(char* buffer, size_t size) = 0;
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes all `size` bytes, or returns false.
  virtual bool Write(const char* data, size_t size) = 0;
  // Closes the file; false when the system reports a failure (data may be lost).
  virtual bool Close() = 0;
};

// Identifies one file whatever path names it: device and inode on POSIX,
// volume serial and file index on Windows.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && index == other.index;
  }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when the last element of `path`, read as a name pattern in which
  // * stands for any run of characters and ? for any one, matches at least
  // one entry (a file or a folder) of its folder.
  virtual bool AnyEntryMatches(const std::string& path) = 0;

  // Opens an existing regular file for reading only; other programs may go
  // on reading and writing it. Null on any failure (missing, a folder, a
  // device or pipe, no permission). `identity` receives the opened file's.
  virtual std::unique_ptr<InputFile> OpenForReading(const std::string& path,
                                                    FileIdentity& identity) = 0;

  // The identity of the file `path` names now, following links; false when
  // nothing is there (or it cannot be asked).
  virtual bool IdentityOf(const std::string& path, FileIdentity& identity) = 0;

  // Creates the file, or empties an existing one, and opens it for writing,
  // sharing reading and writing with other programs. Null on failure.
  virtual std::unique_ptr<OutputFile> CreateForWriting(const std::string& path) = 0;
};

// The operating system's files.
FileSystem& NativeFileSystem();

}  // namespace quillet
