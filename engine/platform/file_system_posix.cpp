// The file layer on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "io/temporary_name.h"
#include "platform/overlay_file_posix.h"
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

// The identity of the file `path` names, whose status is `info`: through an
// overlay mount, that of the file in the overlay's folders, so that the merged
// view and the upper or lower file are seen as one.
FileIdentity IdentityOfPath(const std::string& path, const struct stat& info) {
  FileIdentity identity = IdentityOfStat(info);
  struct stat real;
  if (OverlayUnderlyingFile(path, info, real)) {
    identity.volume = static_cast<uint64_t>(real.st_dev);
    identity.index = static_cast<uint64_t>(real.st_ino);
  }
  return identity;
}

// Reads from a descriptor it may or may not own (standard input is borrowed).
// A read that a signal interrupts fails with EINTR, so that a cancel reaches a
// run blocked on a pipe or device; the run asks again when it goes on.
std::ptrdiff_t ReadSome(int fd, char* buffer, size_t size, SystemError& error) {
  const ssize_t got = ::read(fd, buffer, size);
  if (got >= 0) return got;
  error = errno;
  return -1;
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
  // A stream (a pipe, FIFO or device) is read as a stream: a device may well
  // answer reads by position, but with other bytes than its reads.
  bool CanReadAt() const override { return size_ >= 0; }
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
    if (size_ < 0) {
      error_ = ESPIPE;
      return -1;
    }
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

// Writes the save file itself: devices, pipes and descriptors of the process,
// which are never emptied.
class DirectSaveFile : public SaveFile {
 public:
  explicit DirectSaveFile(UniqueFd fd) : fd_(std::move(fd)) {}
  bool Write(const char* data, size_t size) override { return out_.WriteAll(fd_.get(), data, size); }
  bool Truncate() override { return true; }
  bool Close() override {
    if (fd_.reset()) return true;
    out_.error_ = errno;
    return false;
  }
  bool Commit() override { return true; }
  SystemError LastError() const override { return out_.error_; }

 private:
  UniqueFd fd_;
  PosixOutput out_;
};

// The folder part (with its slash, or empty) and the last element of a path.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// A file's extended attributes (its ACL among them), to be given to the file
// that replaces it.
using Attributes = std::vector<std::pair<std::string, std::string>>;

Attributes AttributesOf(const std::string& path) {
  Attributes attributes;
  std::string names(4096, '\0');
  ssize_t length = ::listxattr(path.c_str(), names.data(), names.size());
  if (length < 0 && errno == ERANGE) {
    const ssize_t needed = ::listxattr(path.c_str(), nullptr, 0);
    if (needed <= 0) return attributes;
    names.resize(static_cast<size_t>(needed));
    length = ::listxattr(path.c_str(), names.data(), names.size());
  }
  for (size_t at = 0; length > 0 && at < static_cast<size_t>(length);) {
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) continue;
    std::string value(static_cast<size_t>(size), '\0');
    const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (got < 0) continue;
    value.resize(static_cast<size_t>(got));
    attributes.emplace_back(name, std::move(value));
  }
  return attributes;
}

// How the file that replaces an old one is made like it: owner, extended
// attributes and mode. The mode comes last, after the last write, since the
// system clears the set-user-ID and set-group-ID bits on a write.
struct Likeness {
  bool fromOldFile = false;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  Attributes attributes;

  void GiveTo(int fd) const {
    if (fromOldFile) {
      // Only root may give a file away; others may still give it a group of their own.
      (void)::fchown(fd, ::geteuid() == 0 ? owner : static_cast<uid_t>(-1), group);
      for (const auto& [name, value] : attributes) {
        (void)::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0);
      }
    }
    (void)::fchmod(fd, mode);
  }
};

// The names of the temporary save files being written under a name, for
// RemoveTemporaryFiles, which a signal handler calls: a fixed table, written
// before it is marked ready, so the handler reads no name half written.
class NamedTemporaries {
 public:
  int Add(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int slot = 0; slot < SLOTS; ++slot) {
      int free = FREE;
      if (!slots_[slot].state.compare_exchange_strong(free, WRITING)) continue;
      path.copy(slots_[slot].path, path.size());
      slots_[slot].path[path.size()] = '\0';
      slots_[slot].state.store(READY);
      return slot;
    }
    return -1;
  }
  void Drop(int slot) {
    if (slot >= 0) slots_[slot].state.store(FREE);
  }
  void RemoveAll() {
    for (Slot& slot : slots_) {
      if (slot.state.load() == READY) ::unlink(slot.path);
    }
  }

 private:
  static constexpr int SLOTS = 64;
  enum : int { FREE, WRITING, READY };
  struct Slot {
    std::atomic<int> state{FREE};
    char path[PATH_MAX] = {};
  };
  Slot slots_[SLOTS];
};

NamedTemporaries namedTemporaries;

// Writes a temporary file beside the save file and puts it in place of the
// save file on Commit; leaves nothing when not committed. Where the system
// can, the file has no name until Commit links it (so a killed program leaves
// nothing behind either); otherwise it is made under its temporary name and
// removed when not committed.
class TemporarySaveFile : public SaveFile {
 public:
  TemporarySaveFile(UniqueFd fd, std::string temporaryPath, std::string savePath, Likeness likeness)
      : fd_(std::move(fd)), temporaryPath_(std::move(temporaryPath)), savePath_(std::move(savePath)),
        likeness_(std::move(likeness)) {
    if (!temporaryPath_.empty()) slot_ = namedTemporaries.Add(temporaryPath_);
  }
  ~TemporarySaveFile() override {
    fd_.reset();
    if (!committed_ && !temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
    namedTemporaries.Drop(slot_);
  }
  bool Write(const char* data, size_t size) override { return out_.WriteAll(fd_.get(), data, size); }
  bool Truncate() override { return true; }
  bool Close() override {
    if (!closed_) {
      closed_ = true;
      likeness_.GiveTo(fd_.get());
      // A file without a name stays open until Commit gives it one.
      if (!temporaryPath_.empty() && !fd_.reset()) {
        out_.error_ = errno;
        closeFailed_ = true;
      }
    }
    return !closeFailed_;
  }
  bool Commit() override {
    if (!Close()) return false;  // the old file's likeness comes after the last write
    if (temporaryPath_.empty() && !Link()) return false;
    if (fd_.valid() && !fd_.reset()) return Fail();
    if (::rename(temporaryPath_.c_str(), savePath_.c_str()) != 0) return Fail();
    committed_ = true;
    return true;
  }
  SystemError LastError() const override { return out_.error_; }

 private:
  bool Fail() {
    out_.error_ = errno;
    return false;
  }

  // Gives the unnamed file a temporary name beside the save file.
  bool Link() {
    const auto [folder, name] = SplitPath(savePath_);
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      const std::string path =
          TemporaryName(folder, name, std::to_string(::getpid()) + "-" + std::to_string(attempt));
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
          (errno == ENOENT && ::linkat(fd_.get(), "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)) {
        temporaryPath_ = path;
        slot_ = namedTemporaries.Add(temporaryPath_);
        return true;
      }
      if (errno != EEXIST) break;
    }
    return Fail();
  }

  UniqueFd fd_;
  std::string temporaryPath_;  // empty while the file has no name
  std::string savePath_;
  Likeness likeness_;
  PosixOutput out_;
  bool closed_ = false;
  bool closeFailed_ = false;
  bool committed_ = false;
  int slot_ = -1;  // in namedTemporaries
};

// The descriptor of this process that `path` names (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N, or a link to one), or -1.
int DescriptorNamed(const std::string& path) {
  std::string current = path;
  char ownFolder[PATH_MAX];
  if (::realpath("/proc/self/fd", ownFolder) == nullptr) return -1;
  for (int hops = 0; hops < 40; ++hops) {
    const auto [folder, name] = SplitPath(current);
    char resolved[PATH_MAX];
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos &&
        name.size() < 10 && !folder.empty() &&
        ::realpath(folder.c_str(), resolved) != nullptr && std::string(resolved) == ownFolder) {
      return std::stoi(name);
    }
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return -1;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), target, sizeof target - 1);
    if (length <= 0) return -1;
    std::string next(target, static_cast<size_t>(length));
    current = next[0] == '/' ? next : folder + next;
  }
  return -1;
}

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
  opened.identity = IdentityOfPath(path, info);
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
    opened.identity = IdentityOfPath(target, existing);
    OpenTemporary(target, &existing, opened);
    return opened;
  }

  SystemError KeepBackup(const std::string& path, const std::string& backupPath) override {
    // A link under a name of its own first, then renamed over the backup, so
    // that an old backup goes only once the new one is there.
    const auto [folder, name] = SplitPath(backupPath);
    const std::string target = FollowLinks(path);
    for (unsigned attempt = 0;; ++attempt) {
      const std::string link =
          TemporaryName(folder, name, std::to_string(::getpid()) + "-" + std::to_string(attempt));
      if (::link(target.c_str(), link.c_str()) != 0) {
        if (errno == EEXIST && attempt < 100) continue;
        return errno;
      }
      if (::rename(link.c_str(), backupPath.c_str()) != 0) {
        const SystemError error = errno;
        ::unlink(link.c_str());
        return error;
      }
      // Where the backup already was a link of the file, the rename changed
      // nothing and the link's own name is still there.
      ::unlink(link.c_str());
      return 0;
    }
  }

  bool IdentityOf(const std::string& path, FileIdentity& identity) override {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    identity = IdentityOfPath(path, info);
    return true;
  }

  OpenedSave OpenForSaving(const std::string& path) override {
    OpenedSave opened;
    if (const int fd = DescriptorNamed(path); fd >= 0) {
      OpenDescriptor(fd, opened);
      return opened;
    }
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
      if (exists) opened.identity = IdentityOfPath(target, existing);
      // Where no temporary file can be made, the save is refused: a file
      // written directly would be half old and half new after a failure.
      OpenTemporary(target, exists ? &existing : nullptr, opened);
      return opened;
    }
    OpenDirect(path, opened);
    return opened;
  }

  std::unique_ptr<ScratchFile> CreateScratch(SystemError& error) override {
    std::string name = TemporaryFolder() + "/.quillet-line-XXXXXX";
    UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd.valid()) {
      error = errno;
      return nullptr;
    }
    ::unlink(name.c_str());
    return std::make_unique<PosixScratchFile>(std::move(fd));
  }

 private:
  // A temporary file beside `target`, made like the existing file (mode,
  // extended attributes, and owner where allowed); false when none can be made.
  static bool OpenTemporary(const std::string& target, const struct stat* existing,
                            OpenedSave& opened) {
    Likeness likeness;
    if (existing != nullptr) {
      likeness.fromOldFile = true;
      likeness.owner = existing->st_uid;
      likeness.group = existing->st_gid;
      likeness.mode = existing->st_mode & 07777;
      likeness.attributes = AttributesOf(target);
    } else {
      likeness.mode = NewFileMode();
    }
    const auto [folder, name] = SplitPath(target);
    std::string temporary;
#if defined(O_TMPFILE)
    UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    // Where the file system has no unnamed files, a named one is made instead.
    if (!fd.valid() && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
#else
    UniqueFd fd;
    {
#endif
      temporary = TemporaryName(folder, name, "XXXXXX");
      fd.reset(::mkostemp(temporary.data(), O_CLOEXEC));
    }
    if (!fd.valid()) {
      opened.error = errno;
      return false;
    }
    opened.file = std::make_unique<TemporarySaveFile>(std::move(fd), temporary, target, std::move(likeness));
    opened.replacesOnCommit = true;
    return true;
  }

  // A descriptor of this process as save file: written where it stands (at
  // its end when it was opened to append), never emptied or replaced.
  static void OpenDescriptor(int descriptor, OpenedSave& opened) {
    struct stat info;
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fstat(descriptor, &info) != 0) {
      opened.error = errno;
      return;
    }
    if ((flags & O_ACCMODE) == O_RDONLY) {
      opened.error = EBADF;
      return;
    }
    UniqueFd fd(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
    if (!fd.valid()) {
      opened.error = errno;
      return;
    }
    opened.identity = IdentityOfStat(info);
    if (!S_ISREG(info.st_mode)) opened.identity.known = false;
    opened.file = std::make_unique<DirectSaveFile>(std::move(fd));
  }

  static void OpenDirect(const std::string& path, OpenedSave& opened) {
    opened.error = 0;
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info;
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !ClearNonBlocking(fd.get())) {
      opened.error = errno;
      return;
    }
    opened.identity = IdentityOfStat(info);
    if (!S_ISREG(info.st_mode)) opened.identity.known = false;
    // A regular file that took the place of a device meanwhile is left alone.
    if (S_ISREG(info.st_mode)) {
      opened.file.reset();
      opened.error = EEXIST;
      return;
    }
    opened.file = std::make_unique<DirectSaveFile>(std::move(fd));
  }
};

}  // namespace

FileSystem& NativeFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

bool IsInterruption(SystemError error) { return error == EINTR; }

void RemoveTemporaryFiles() { namedTemporaries.RemoveAll(); }

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

std::unique_ptr<InputFile> StandardInput() { return std::make_unique<StandardInputFile>(); }
std::unique_ptr<OutputFile> StandardOutput() { return std::make_unique<StandardOutputFile>(); }

}  // namespace quillet
