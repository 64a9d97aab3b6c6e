// The file layer on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "file_system.h"
#include "unique_fd.h"

namespace quillet {
namespace {

// Device and inode together name one file, whatever path reached it.
FileIdentity IdentityOfStat(const struct stat& info) {
  FileIdentity identity;
  identity.volume = static_cast<uint64_t>(info.st_dev);
  identity.index = static_cast<uint64_t>(info.st_ino);
  return identity;
}

class PosixInputFile : public InputFile {
 public:
  // `size` is the st_size read at open; Size() keeps returning that value even if the file changes
  // later.
  PosixInputFile(UniqueFd fd, int64_t size) : fd_(std::move(fd)), size_(size) {}
  // Retries a read that a signal interrupted. Any other failure keeps its errno for LastError and
  // returns -1.
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_.get(), buffer, size);
      if (got >= 0) return got;
      if (errno != EINTR) {
        error_ = errno;
        return -1;
      }
    }
  }
  int64_t Size() const override { return size_; }
  SystemError LastError() const override { return error_; }

 private:
  UniqueFd fd_;
  int64_t size_;
  SystemError error_ = 0;
};

// Writes to a descriptor it may or may not own (standard output is borrowed).
class PosixOutput {
 public:
  // Sends the rest again after a partial write and retries after a signal interruption. A
  // zero-byte write sets no errno, so ENOSPC is recorded in its place.
  bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
      const ssize_t written = ::write(fd, data, size);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        error_ = written < 0 ? errno : ENOSPC;
        return false;
      }
      data += written;
      size -= static_cast<size_t>(written);
    }
    return true;
  }
  // Left public so PosixSaveFile can record Truncate and Close failures in the same slot that
  // LastError reads.
  SystemError error_ = 0;
};

class PosixSaveFile : public SaveFile {
 public:
  // `regular` comes from the fstat done at open and decides whether Truncate does anything.
  PosixSaveFile(UniqueFd fd, bool regular) : fd_(std::move(fd)), regular_(regular) {}
  bool Write(const char* data, size_t size) override { return out_.WriteAll(fd_.get(), data, size); }
  // Cuts the file to zero length only for a regular file. A FIFO or device has nothing to cut and
  // reports success.
  bool Truncate() override {
    if (!regular_ || ::ftruncate(fd_.get(), 0) == 0) return true;
    out_.error_ = errno;
    return false;
  }
  // A failed close keeps its errno in the shared error slot, so LastError reports it.
  bool Close() override {
    if (fd_.reset()) return true;
    out_.error_ = errno;
    return false;
  }
  SystemError LastError() const override { return out_.error_; }

 private:
  UniqueFd fd_;
  bool regular_;
  PosixOutput out_;
};

class StandardOutputFile : public OutputFile {
 public:
  bool Write(const char* data, size_t size) override {
    return out_.WriteAll(STDOUT_FILENO, data, size);
  }
  // Standard output is borrowed, so Close never closes it and always returns true.
  bool Close() override { return true; }
  SystemError LastError() const override { return out_.error_; }

 private:
  PosixOutput out_;
};

class StandardInputFile : public InputFile {
 public:
  // When standard input is a regular file, the size is what remains after the current offset; for
  // example, a 1000-byte file already read up to byte 200 gives 800. A pipe, a failed lseek or an
  // offset past the end leaves -1.
  StandardInputFile() {
    struct stat info;
    if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
      const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
      if (at >= 0 && at <= info.st_size) size_ = static_cast<int64_t>(info.st_size - at);
    }
  }
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    for (;;) {
      const ssize_t got = ::read(STDIN_FILENO, buffer, size);
      if (got >= 0) return got;
      if (errno != EINTR) {
        error_ = errno;
        return -1;
      }
    }
  }
  int64_t Size() const override { return size_; }
  SystemError LastError() const override { return error_; }

 private:
  int64_t size_ = -1;
  SystemError error_ = 0;
};

// Restores blocking mode after the non-blocking open; false when either fcntl call fails.
bool ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Skips one character of a UTF-8 name: a lead byte and its continuation bytes.
size_t CharacterLength(std::string_view text, size_t pos) {
  // A byte of 0xC0 or more starts a sequence that takes the following 10xxxxxx bytes with it; C3
  // A9 is one character of 2 bytes.
  size_t end = pos + 1;
  if (static_cast<unsigned char>(text[pos]) >= 0xC0) {
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return end - pos;
}

// '*' matches any run of characters, '?' any one character; all else literally.
bool NameMatches(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starPattern = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = ++p;
      starName = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += CharacterLength(name, n);
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (starPattern != std::string_view::npos) {
      p = starPattern;
      starName += CharacterLength(name, starName);
      n = starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

class PosixFileSystem : public FileSystem {
 public:
  bool AnyEntryMatches(const std::string& path) override {
    const size_t slash = path.find_last_of('/');
    const std::string_view name =
        slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    if (name.find_first_of("*?") == std::string_view::npos) {
      struct stat info;
      return ::lstat(path.c_str(), &info) == 0;
    }
    // With no slash the folder is "."; a slash at position 0 gives "/"; for example, "/tmp/a*.txt"
    // is searched in "/tmp".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
      if (NameMatches(name, entry->d_name)) {
        found = true;
        break;
      }
    }
    ::closedir(dir);
    return found;
  }

  OpenedInput OpenForReading(const std::string& path) override {
    OpenedInput opened;
    // Non-blocking, so that opening a FIFO without a writer cannot hang.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info;
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
      // errno here comes from whichever of open or fstat failed.
      opened.error = errno;
      return opened;
    }
    if (!S_ISREG(info.st_mode)) {
      // A folder reports EISDIR, and any other non-regular file, such as a FIFO or device, reports
      // EINVAL.
      opened.error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
      return opened;
    }
    if (!ClearNonBlocking(fd.get())) {
      opened.error = errno;
      return opened;
    }
    opened.identity = IdentityOfStat(info);
    opened.file = std::make_unique<PosixInputFile>(std::move(fd), static_cast<int64_t>(info.st_size));
    return opened;
  }

  bool IdentityOf(const std::string& path, FileIdentity& identity) override {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    identity = IdentityOfStat(info);
    return true;
  }

  // Opening without O_TRUNC leaves the contents untouched until Truncate is called. Because fstat
  // runs on the opened descriptor, the identity names the file actually opened, even through a
  // link.
  OpenedSave OpenForSaving(const std::string& path) override {
    OpenedSave opened;
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    struct stat info;
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !ClearNonBlocking(fd.get())) {
      opened.error = errno;
      return opened;
    }
    opened.identity = IdentityOfStat(info);
    // S_ISREG decides whether Truncate will cut the file or do nothing.
    opened.file = std::make_unique<PosixSaveFile>(std::move(fd), S_ISREG(info.st_mode));
    return opened;
  }
};

}  // namespace

// A single PosixFileSystem object, built on first use, serves every caller.
FileSystem& NativeFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

// Each call makes a new wrapper around the same process descriptor, STDIN_FILENO or STDOUT_FILENO,
// and neither wrapper closes it.
std::unique_ptr<InputFile> StandardInput() { return std::make_unique<StandardInputFile>(); }
std::unique_ptr<OutputFile> StandardOutput() { return std::make_unique<StandardOutputFile>(); }

}  // namespace quillet
