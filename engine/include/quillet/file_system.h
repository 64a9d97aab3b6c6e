// The engine's only door to the operating system's files.
//
// The run and the text line reader and writer reach files through these
// interfaces, so tests can put a file layer with injected faults in place of
// the real one. The real one lives in one file per operating system.
//
// Paths are byte strings. On POSIX they go to the system as they are. On
// Windows they are UTF-8 (path_text.h: a lone surrogate of a file name in its
// three-byte form), converted to UTF-16 for the system's W functions, so any
// file name works whatever the ANSI code page; a full path too long for the
// plain API is passed in its "\\?\" form. Bytes that are no UTF-8 name no
// file: such a source is missing and such a save cannot be written.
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

  // Whether ReadAt works: a regular file, read from its first byte.
  virtual bool CanReadAt() const { return false; }
  // Reads up to `size` bytes from `offset` bytes after the file's start,
  // without changing where Read goes on. Returns the number read, 0 at the
  // end of the file, or -1 on a read error (or where CanReadAt() is false).
  virtual std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) {
    (void)offset;
    (void)buffer;
    (void)size;
    return -1;
  }
};

// A temporary file for bytes too many to hold in memory: written from its
// start with Append, read back with ReadAt (and Read). Nobody else sees it,
// and it is gone when the object is, whatever happens to the program.
class ScratchFile : public InputFile {
 public:
  // Writes all `size` bytes after those already written, or returns false.
  virtual bool Append(const char* data, size_t size) = 0;
  // The bytes written so far.
  int64_t Size() const override = 0;
  bool CanReadAt() const override { return true; }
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
// The same file seen through another mount (an overlay or bind mount) may
// show another device number; its index, size, change times and mode still
// tell it.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  uint32_t mode = 0;
  bool known = false;  // false for a save that is not a file on disk

  bool operator==(const FileIdentity& other) const {
    if (!known || !other.known || index != other.index) return false;
    if (volume == other.volume) return true;
    return size == other.size && modifiedNs == other.modifiedNs && mode == other.mode;
  }
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

struct OpenedInput {
  std::unique_ptr<InputFile> file;  // null on failure
  FileIdentity identity;
  SystemError error = 0;
};

// A save file opened without changing it: the caller compares its identity
// with the source's before anything is written.
//
// Where the save path is a regular file or does not exist yet, the bytes go
// to a temporary file beside it, which Commit puts in place of the save file
// (keeping the old file's mode, and owner where allowed); a save that is not
// committed leaves the old file as it was and no temporary file behind.
// Other saves (devices, pipes, or a folder where no temporary file can be
// made) are written directly.
class SaveFile : public OutputFile {
 public:
  // Makes the file ready to be written: empties it when it is written
  // directly (nothing to do for a device or pipe); false on failure.
  virtual bool Truncate() = 0;
  // After a successful Close: puts the written bytes in place under the save
  // path. False on failure, with the old save file unchanged.
  virtual bool Commit() = 0;
};

// Temporary save files are named `.NAME.quillet-XXXXXX` beside the save file
// NAME, so that one left by a killed run is recognisable.
constexpr const char* TEMPORARY_SAVE_MARK = ".quillet-";

struct OpenedSave {
  std::unique_ptr<SaveFile> file;  // null on failure
  FileIdentity identity;
  SystemError error = 0;
  // True when the bytes go to a temporary file that Commit puts in place.
  bool replacesOnCommit = false;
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

  // Opens what `path` names for reading as a stream: a regular file as
  // OpenForReading does, and also a pipe, FIFO, device or terminal (opened
  // blocking: a FIFO's open waits for a writer). Fails for a folder.
  virtual OpenedInput OpenStreamForReading(const std::string& path) {
    return OpenForReading(path);
  }

  // Opens an existing regular file to be replaced as a whole: the bytes go to
  // a temporary file beside it, never to the file itself. Fails when no
  // temporary file can be made there.
  virtual OpenedSave OpenForReplacing(const std::string& path) {
    OpenedSave opened = OpenForSaving(path);
    if (opened.file != nullptr && !opened.replacesOnCommit) {
      opened.file.reset();
      opened.error = 0;
    }
    return opened;
  }

  // Makes `backupPath` another name of the file `path` names now (a hard
  // link), replacing any file of that name only once the link is made.
  // Returns 0, or the system's error with nothing changed.
  virtual SystemError KeepBackup(const std::string& path, const std::string& backupPath) = 0;

  // A new, empty scratch file in the system's folder for temporary files
  // (TemporaryFolder()); null on failure, with `error` set.
  virtual std::unique_ptr<ScratchFile> CreateScratch(SystemError& error) = 0;
};

// The operating system's files.
FileSystem& NativeFileSystem();

// The system's folder for temporary files: TMPDIR, else /tmp, on POSIX; the
// folder GetTempPath names on Windows.
std::string TemporaryFolder();

// Removes the temporary save files that are being written under a name
// (where the system cannot make files without one), before the program ends
// on a second signal. Safe to call from a signal handler.
void RemoveTemporaryFiles();

// Whether a read failed only because a signal came while it waited (EINTR);
// the caller may ask again.
bool IsInterruption(SystemError error);

// The process's standard input and output, as streams (their size unknown
// even when they are redirected from a file).
std::unique_ptr<InputFile> StandardInput();
std::unique_ptr<OutputFile> StandardOutput();

}  // namespace quillet
