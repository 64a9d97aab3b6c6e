// The file layer on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <string_view>

#include "quillet/file_system.h"

namespace quillet {
namespace {

// Owns one POSIX file descriptor: closes it once, moves but never copies.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the descriptor held (if any) and takes `fd`; false when the close failed.
  bool reset(int fd = -1) {
    bool closed = true;
    if (fd_ >= 0) closed = ::close(fd_) == 0 || errno == EINTR;
    fd_ = fd;
    return closed;
  }

 private:
  int fd_;
};

// Why an existing file may not be written over, or 0. access() lets root
// write any file; a file that no one may write is refused to root as well.
SystemError WriteRefusal(const std::string& path, const struct stat& existing) {
  if (::access(path.c_str(), W_OK) != 0) return errno;
  if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  return 0;
}

FileIdentity IdentityOfStat(const struct stat& info) {
  FileIdentity identity;
  identity.volume = static_cast<uint64_t>(info.st_dev);
  identity.index = static_cast<uint64_t>(info.st_ino);
  identity.size = static_cast<uint64_t>(info.st_size);
  identity.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  identity.mode = static_cast<uint32_t>(info.st_mode);
  identity.known = true;
  return identity;
}

// Reads from a descriptor it may or may not own (standard input is borrowed).
std::ptrdiff_t ReadSome(int fd, char* buffer, size_t size, SystemError& error) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0) return got;
    if (errno != EINTR) {
      error = errno;
      return -1;
    }
  }
}

std::ptrdiff_t ReadAtOffset(int fd, uint64_t offset, char* buffer, size_t size, SystemError& error) {
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
    if (got >= 0) return got;
    if (errno != EINTR) {
      error = errno;
      return -1;
    }
  }
}

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(UniqueFd fd, int64_t size) : fd_(std::move(fd)), size_(size) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    return ReadSome(fd_.get(), buffer, size, error_);
  }
  int64_t Size() const override { return size_; }
  SystemError LastError() const override { return error_; }
  bool CanReadAt() const override { return true; }
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
    return ReadAtOffset(fd_.get(), offset, buffer, size, error_);
  }

 private:
  UniqueFd fd_;
  int64_t size_;
  SystemError error_ = 0;
};

// A temporary file that has no name from the start: it is unlinked as soon
// as it is made, so nothing is left behind even when the program is killed.
class PosixScratchFile : public ScratchFile {
 public:
  explicit PosixScratchFile(UniqueFd fd) : fd_(std::move(fd)) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    const std::ptrdiff_t got = ReadAt(readPosition_, buffer, size);
    if (got > 0) readPosition_ += static_cast<uint64_t>(got);
    return got;
  }
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
    return ReadAtOffset(fd_.get(), offset, buffer, size, error_);
  }
  bool Append(const char* data, size_t size) override {
    while (size > 0) {
      const ssize_t written = ::pwrite(fd_.get(), data, size, static_cast<off_t>(size_));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        error_ = written < 0 ? errno : ENOSPC;
        return false;
      }
      data += written;
      size -= static_cast<size_t>(written);
      size_ += written;
    }
    return true;
  }
  int64_t Size() const override { return size_; }
  SystemError LastError() const override { return error_; }

 private:
  UniqueFd fd_;
  int64_t size_ = 0;
  uint64_t readPosition_ = 0;
  SystemError error_ = 0;
};

// Writes to a descriptor it may or may not own (standard output is borrowed).
class PosixOutput {
 public:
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
  SystemError error_ = 0;
};

// Writes the save file itself: devices, pipes, and regular files where no
// temporary file can be made beside them.
class DirectSaveFile : public SaveFile {
 public:
  DirectSaveFile(UniqueFd fd, bool regular) : fd_(std::move(fd)), regular_(regular) {}
  bool Write(const char* data, size_t size) override { return out_.WriteAll(fd_.get(), data, size); }
  bool Truncate() override {
    if (!regular_ || ::ftruncate(fd_.get(), 0) == 0) return true;
    out_.error_ = errno;
    return false;
  }
  bool Close() override {
    if (fd_.reset()) return true;
    out_.error_ = errno;
    return false;
  }
  bool Commit() override { return true; }
  SystemError LastError() const override { return out_.error_; }

 private:
  UniqueFd fd_;
  bool regular_;
  PosixOutput out_;
};

// Writes a temporary file beside the save file and renames it over the save
// file on Commit; removes it when not committed.
class TemporarySaveFile : public SaveFile {
 public:
  TemporarySaveFile(UniqueFd fd, std::string temporaryPath, std::string savePath)
      : fd_(std::move(fd)), temporaryPath_(std::move(temporaryPath)), savePath_(std::move(savePath)) {}
  ~TemporarySaveFile() override {
    fd_.reset();
    if (!committed_) ::unlink(temporaryPath_.c_str());
  }
  bool Write(const char* data, size_t size) override { return out_.WriteAll(fd_.get(), data, size); }
  bool Truncate() override { return true; }
  bool Close() override {
    if (fd_.reset()) return true;
    out_.error_ = errno;
    return false;
  }
  bool Commit() override {
    if (::rename(temporaryPath_.c_str(), savePath_.c_str()) != 0) {
      out_.error_ = errno;
      return false;
    }
    committed_ = true;
    return true;
  }
  SystemError LastError() const override { return out_.error_; }

 private:
  UniqueFd fd_;
  std::string temporaryPath_;
  std::string savePath_;
  PosixOutput out_;
  bool committed_ = false;
};

// The path a save through links ends at: the file a symbolic link points to
// is replaced, and the link keeps pointing there.
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length < 0) return current;
    target.resize(static_cast<size_t>(length));
    if (target.empty() || target[0] != '/') {
      const size_t slash = current.find_last_of('/');
      if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
    }
    current = target;
  }
  return current;
}

// The permission bits a new file gets: 0666 less the process's umask, read
// without changing it.
mode_t NewFileMode() {
  mode_t mask = 022;
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(status);
  }
  return 0666 & ~mask;
}

class StandardOutputFile : public OutputFile {
 public:
  bool Write(const char* data, size_t size) override {
    return out_.WriteAll(STDOUT_FILENO, data, size);
  }
  bool Close() override { return true; }
  SystemError LastError() const override { return out_.error_; }

 private:
  PosixOutput out_;
};

class StandardInputFile : public InputFile {
 public:
  StandardInputFile() {
    struct stat info;
    if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
      const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
      if (at >= 0 && at <= info.st_size) size_ = static_cast<int64_t>(info.st_size - at);
    }
  }
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    return ReadSome(STDIN_FILENO, buffer, size, error_);
  }
  int64_t Size() const override { return size_; }
  SystemError LastError() const override { return error_; }

 private:
  int64_t size_ = -1;
  SystemError error_ = 0;
};

bool ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// What an open for reading takes: a regular file only, or any file but a
// folder (a pipe, FIFO, device or terminal too).
enum class Readable { RegularFile, Stream };

OpenedInput OpenInput(const std::string& path, Readable readable) {
  OpenedInput opened;
  const bool streams = readable == Readable::Stream;
  // A regular file is opened non-blocking, so that opening a FIFO without a
  // writer cannot hang; a stream's open waits for a writer.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (streams ? 0 : O_NONBLOCK);
  UniqueFd fd(::open(path.c_str(), flags));
  struct stat info;
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
    opened.error = errno;
    return opened;
  }
  const bool regular = S_ISREG(info.st_mode);
  if (S_ISDIR(info.st_mode) || (!regular && !streams)) {
    opened.error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return opened;
  }
  if (!streams && !ClearNonBlocking(fd.get())) {
    opened.error = errno;
    return opened;
  }
  opened.identity = IdentityOfStat(info);
  const int64_t size = regular ? static_cast<int64_t>(info.st_size) : -1;
  opened.file = std::make_unique<PosixInputFile>(std::move(fd), size);
  return opened;
}

// Skips one character of a UTF-8 name: a lead byte and its continuation bytes.
size_t CharacterLength(std::string_view text, size_t pos) {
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
    return OpenInput(path, Readable::RegularFile);
  }

  OpenedInput OpenStreamForReading(const std::string& path) override {
    return OpenInput(path, Readable::Stream);
  }

  OpenedSave OpenForReplacing(const std::string& path) override {
    OpenedSave opened;
    const std::string target = FollowLinks(path);
    struct stat existing;
    if (::stat(target.c_str(), &existing) != 0) {
      opened.error = errno;
      return opened;
    }
    if (const SystemError refusal = WriteRefusal(target, existing); refusal != 0) {
      opened.error = refusal;
      return opened;
    }
    if (!S_ISREG(existing.st_mode)) {
      opened.error = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
      return opened;
    }
    opened.identity = IdentityOfStat(existing);
    OpenTemporary(target, &existing, opened);
    return opened;
  }

  SystemError KeepBackup(const std::string& path, const std::string& backupPath) override {
    // A link under a name of its own first, then renamed over the backup, so
    // that an old backup goes only once the new one is there.
    const size_t slash = backupPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : backupPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? backupPath : backupPath.substr(slash + 1);
    const std::string target = FollowLinks(path);
    for (unsigned attempt = 0;; ++attempt) {
      const std::string link = folder + "." + name + TEMPORARY_SAVE_MARK +
                               std::to_string(::getpid()) + "-" + std::to_string(attempt);
      if (::link(target.c_str(), link.c_str()) != 0) {
        if (errno == EEXIST && attempt < 100) continue;
        return errno;
      }
      if (::rename(link.c_str(), backupPath.c_str()) != 0) {
        const SystemError error = errno;
        ::unlink(link.c_str());
        return error;
      }
      return 0;
    }
  }

  bool IdentityOf(const std::string& path, FileIdentity& identity) override {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    identity = IdentityOfStat(info);
    return true;
  }

  OpenedSave OpenForSaving(const std::string& path) override {
    OpenedSave opened;
    const std::string target = FollowLinks(path);
    struct stat existing;
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
      opened.error = errno;
      return opened;
    }
    if (!exists || S_ISREG(existing.st_mode)) {
      // A file this user may not write stays as it is, though its folder
      // would let a new file take its place.
      if (exists) {
        if (const SystemError refusal = WriteRefusal(target, existing); refusal != 0) {
          opened.error = refusal;
          return opened;
        }
      }
      if (exists) opened.identity = IdentityOfStat(existing);
      if (OpenTemporary(target, exists ? &existing : nullptr, opened)) return opened;
      if (!exists && opened.error == ENOENT) return opened;  // no such folder
    }
    OpenDirect(path, opened);
    return opened;
  }

  std::unique_ptr<ScratchFile> CreateScratch(SystemError& error) override {
    const char* folder = std::getenv("TMPDIR");
    std::string name = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    name += "/.quillet-line-XXXXXX";
    UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd.valid()) {
      error = errno;
      return nullptr;
    }
    ::unlink(name.c_str());
    return std::make_unique<PosixScratchFile>(std::move(fd));
  }

 private:
  // A temporary file beside `target`, with the existing file's mode (and
  // owner, where allowed); false when none can be made.
  static bool OpenTemporary(const std::string& target, const struct stat* existing,
                            OpenedSave& opened) {
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = folder + "." + name + TEMPORARY_SAVE_MARK + "XXXXXX";
    UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid()) {
      opened.error = errno;
      return false;
    }
    if (existing != nullptr) {
      // Only root may give a file away; others keep their own ownership.
      if (::geteuid() == 0) (void)::fchown(fd.get(), existing->st_uid, existing->st_gid);
      (void)::fchmod(fd.get(), existing->st_mode & 07777);
    } else {
      (void)::fchmod(fd.get(), NewFileMode());
    }
    opened.file = std::make_unique<TemporarySaveFile>(std::move(fd), temporary, target);
    opened.replacesOnCommit = true;
    return true;
  }

  static void OpenDirect(const std::string& path, OpenedSave& opened) {
    opened.error = 0;
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    struct stat info;
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !ClearNonBlocking(fd.get())) {
      opened.error = errno;
      return;
    }
    opened.identity = IdentityOfStat(info);
    if (!S_ISREG(info.st_mode)) opened.identity.known = false;
    opened.file = std::make_unique<DirectSaveFile>(std::move(fd), S_ISREG(info.st_mode));
  }
};

}  // namespace

FileSystem& NativeFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

std::unique_ptr<InputFile> StandardInput() { return std::make_unique<StandardInputFile>(); }
std::unique_ptr<OutputFile> StandardOutput() { return std::make_unique<StandardOutputFile>(); }

}  // namespace quillet
