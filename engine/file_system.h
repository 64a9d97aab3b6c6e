// The engine's only door to the operating system's files.
//
// The run and the text line reader and writer reach files through these
// interfaces, so tests can put a file layer with injected faults in place of
// the real one. The real one lives in one file per operating system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quillet {

// The system's error number of a failure (errno on POSIX, GetLastError on
// Windows); 0 when none is known.
using SystemError = int;

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes into `buffer`. Returns the number read, 0 at the
  // end of the file, or -1 on a read error (LastError() tells which).
  virtual std::ptrdiff_t Read(char* buffer, size_t size) = 0;
  // The file's size when it is known before reading (a regular file); -1 for
  // pipes, terminals and other streams.
  virtual int64_t Size() const { return -1; }
  virtual SystemError LastError() const { return 0; }
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes all `size` bytes, or returns false.
  virtual bool Write(const char* data, size_t size) = 0;
  // Closes the file; false when the system reports a failure (data may be lost).
  virtual bool Close() = 0;
  virtual SystemError LastError() const { return 0; }
};

// Identifies one file whatever path names it: device and inode on POSIX,
// volume serial and file index on Windows.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && index == other.index;
  }
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

struct OpenedInput {
  std::unique_ptr<InputFile> file;  // null on failure
  FileIdentity identity;
  SystemError error = 0;
};

// A save file opened without changing it: the caller compares its identity
// with the source's before anything is emptied.
class SaveFile : public OutputFile {
 public:
  // Empties the file (nothing to do for a device or pipe); false on failure.
  virtual bool Truncate() = 0;
};

struct OpenedSave {
  std::unique_ptr<SaveFile> file;  // null on failure
  FileIdentity identity;
  SystemError error = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when the last element of `path`, read as a name pattern in which
  // * stands for any run of characters and ? for any one, matches at least
  // one entry (a file or a folder) of its folder.
  virtual bool AnyEntryMatches(const std::string& path) = 0;

  // Opens an existing regular file for reading only; other programs may go
  // on reading and writing it. Fails for a missing file, a folder, a device
  // or pipe, or without permission.
  virtual OpenedInput OpenForReading(const std::string& path) = 0;

  // The identity of the file `path` names now, following links; false when
  // nothing is there (or it cannot be asked).
  virtual bool IdentityOf(const std::string& path, FileIdentity& identity) = 0;

  // Opens the file for writing, creating it when missing, without emptying
  // it; other programs may go on reading and writing it.
  virtual OpenedSave OpenForSaving(const std::string& path) = 0;
};

// The operating system's files.
FileSystem& NativeFileSystem();

// The process's standard input and output, as streams (their size unknown
// even when they are redirected from a file).
std::unique_ptr<InputFile> StandardInput();
std::unique_ptr<OutputFile> StandardOutput();

}  // namespace quillet
