// The native file layer: a POSIX branch and a Win32 branch.
#include "file_system.h"

#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace quillet {
namespace {

#ifdef _WIN32

// Owns one Win32 handle and closes it on destruction; it can be moved but not copied, so only one
// object ever closes a given handle.
class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  // Closes whatever this object held before taking the other's handle, and leaves the other
  // invalid so its destructor closes nothing.
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Gives up ownership without closing, so the caller becomes responsible for closing the returned
  // handle.
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  // Closes the held handle, if there is one, and then holds `handle`. It returns false only when
  // CloseHandle reports a failure, which Win32OutputFile::Close passes on. Holding nothing counts
  // as closed.
  bool reset(HANDLE handle = INVALID_HANDLE_VALUE) {
    bool closed = true;
    if (valid()) closed = CloseHandle(handle_) != 0;
    handle_ = handle;
    return closed;
  }

 private:
  HANDLE handle_;
};

// Caps one ReadFile or WriteFile call at 2^30 bytes (1 GiB), because both take a DWORD length;
// larger requests are cut down to this.
constexpr DWORD MAX_IO_BYTES = 1u << 30;

// Joins the two 32-bit index halves into one 64-bit value; for example, high 1 and low 5 give
// 0x100000005. Together with the volume serial, this names the file whichever path spelling
// reached it.
FileIdentity IdentityOfHandle(const BY_HANDLE_FILE_INFORMATION& info) {
  FileIdentity identity;
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return identity;
}

class Win32InputFile : public InputFile {
 public:
  explicit Win32InputFile(UniqueHandle handle) : handle_(std::move(handle)) {}
  // Makes one ReadFile call, so a request over MAX_IO_BYTES returns at most that many bytes and
  // the caller must read again. A result of 0 means end of file, and -1 means the call failed.
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    DWORD got = 0;
    const DWORD want = size > MAX_IO_BYTES ? MAX_IO_BYTES : static_cast<DWORD>(size);
    if (!ReadFile(handle_.get(), buffer, want, &got, nullptr)) return -1;
    return static_cast<std::ptrdiff_t>(got);
  }

 private:
  UniqueHandle handle_;
};

class Win32OutputFile : public OutputFile {
 public:
  explicit Win32OutputFile(UniqueHandle handle) : handle_(std::move(handle)) {}
  // Loops because WriteFile may take fewer bytes than asked and each call is capped; for example,
  // 3 GiB goes out as three 1 GiB calls. A call that writes nothing counts as a failure, so the
  // loop cannot spin without progress.
  bool Write(const char* data, size_t size) override {
    while (size > 0) {
      DWORD written = 0;
      const DWORD want = size > MAX_IO_BYTES ? MAX_IO_BYTES : static_cast<DWORD>(size);
      if (!WriteFile(handle_.get(), data, want, &written, nullptr) || written == 0) return false;
      data += written;
      size -= written;
    }
    return true;
  }
  // Closes now and returns the close result, so a failure reported only at close still reaches the
  // caller; the destructor then has nothing left to close.
  bool Close() override { return handle_.reset(); }

 private:
  UniqueHandle handle_;
};

class Win32FileSystem : public FileSystem {
 public:
  // FindFirstFileA reads * and ? in the last path element itself. Only whether a first match
  // exists matters, so the search handle is closed at once.
  bool AnyEntryMatches(const std::string& path) override {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
  }

  std::unique_ptr<InputFile> OpenForReading(const std::string& path,
                                            FileIdentity& identity) override {
    // Shares read and write so other programs can keep using the file; the sequential-scan flag
    // matches the front-to-back reading.
    UniqueHandle handle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    // Pipes, consoles and other non-disk handles are refused here and folders just below, so only
    // a disk file reaches the reader. The identity is written only on success.
    if (!handle.valid() || GetFileType(handle.get()) != FILE_TYPE_DISK) return nullptr;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle.get(), &info)) return nullptr;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return nullptr;
    identity = IdentityOfHandle(info);
    return std::make_unique<Win32InputFile>(std::move(handle));
  }

  bool IdentityOf(const std::string& path, FileIdentity& identity) override {
    // Zero access with backup semantics lets the open succeed for folders as well as files without
    // needing read rights, since only the volume and index are queried.
    UniqueHandle handle(CreateFileA(path.c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle.valid() || !GetFileInformationByHandle(handle.get(), &info)) return false;
    identity = IdentityOfHandle(info);
    return true;
  }

  std::unique_ptr<OutputFile> CreateForWriting(const std::string& path) override {
    // CREATE_ALWAYS empties an existing file, or makes a new one, at the moment of opening.
    UniqueHandle handle(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return nullptr;
    return std::make_unique<Win32OutputFile>(std::move(handle));
  }
};

#else  // POSIX

// Owns one POSIX descriptor, or -1 for none, and closes it on destruction; it can be moved but not
// copied.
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
  // Counts an interrupted close as closed, so only other close failures give false; the held
  // descriptor is replaced in either case.
  bool reset(int fd = -1) {
    bool closed = true;
    if (fd_ >= 0) closed = ::close(fd_) == 0 || errno == EINTR;
    fd_ = fd;
    return closed;
  }

 private:
  int fd_;
};

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(UniqueFd fd) : fd_(std::move(fd)) {}
  // Retries a read that a signal interrupted. It returns the byte count (0 at end of file), or -1
  // for any other failure.
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_.get(), buffer, size);
      if (got >= 0) return got;
      if (errno != EINTR) return -1;
    }
  }

 private:
  UniqueFd fd_;
};

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(UniqueFd fd) : fd_(std::move(fd)) {}
  // Since write may take fewer bytes than asked, the rest is sent again. A signal interruption is
  // retried, while a zero-byte write or any other error gives false.
  bool Write(const char* data, size_t size) override {
    while (size > 0) {
      const ssize_t written = ::write(fd_.get(), data, size);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      data += written;
      size -= static_cast<size_t>(written);
    }
    return true;
  }
  // Closes at once and returns the close result, so a failure reported only at close reaches the
  // caller.
  bool Close() override { return fd_.reset(); }

 private:
  UniqueFd fd_;
};

// Turns off O_NONBLOCK after opening, so later reads and writes wait as normal blocking calls do.
// Returns false when either fcntl call fails.
bool ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Skips one character of a UTF-8 name: a lead byte and its continuation bytes.
size_t CharacterLength(std::string_view text, size_t pos) {
  // A byte of 0xC0 or more starts a sequence, so the bytes of the form 10xxxxxx that follow it
  // join it; for example, C3 A9 gives 2. Any other byte counts as length 1.
  size_t end = pos + 1;
  if (static_cast<unsigned char>(text[pos]) >= 0xC0) {
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return end - pos;
}

// '*' matches any run of characters, '?' any one character; all else literally.
bool NameMatches(std::string_view pattern, std::string_view name) {
  // starPattern is the pattern position just after the latest '*', and starName is where that
  // star's run of name characters ends. While starPattern is npos no '*' has been seen, so a
  // mismatch fails at once.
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
  // Trailing stars match the empty rest of the name, so once they are skipped the pattern must be
  // used up; "ab*" matches "ab", but "abc" does not match "ab".
  return p == pattern.size();
}

class PosixFileSystem : public FileSystem {
 public:
  bool AnyEntryMatches(const std::string& path) override {
    // Splits the path at the last '/'. For example, "/tmp/a*.txt" gives folder "/tmp" and name
    // "a*.txt", "/x*" gives folder "/", and a path with no slash uses ".".
    const size_t slash = path.find_last_of('/');
    const std::string_view name =
        slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    // A name without * or ? is checked directly. lstat does not follow links, so a link whose
    // target is gone still counts as an entry.
    if (name.find_first_of("*?") == std::string_view::npos) {
      struct stat info;
      return ::lstat(path.c_str(), &info) == 0;
    }
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    // Stops at the first matching entry; the folder is closed whether or not a match was found.
    while (const dirent* entry = ::readdir(dir)) {
      if (NameMatches(name, entry->d_name)) {
        found = true;
        break;
      }
    }
    ::closedir(dir);
    return found;
  }

  std::unique_ptr<InputFile> OpenForReading(const std::string& path,
                                            FileIdentity& identity) override {
    // Non-blocking, so that opening a FIFO without a writer cannot hang.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info;
    // Rejects a failed open or fstat, and anything that is not a regular file (a FIFO, device or
    // folder), before blocking mode is restored. The identity is written only on success.
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !ClearNonBlocking(fd.get())) {
      return nullptr;
    }
    identity.volume = static_cast<uint64_t>(info.st_dev);
    identity.index = static_cast<uint64_t>(info.st_ino);
    return std::make_unique<PosixInputFile>(std::move(fd));
  }

  bool IdentityOf(const std::string& path, FileIdentity& identity) override {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    identity.volume = static_cast<uint64_t>(info.st_dev);
    identity.index = static_cast<uint64_t>(info.st_ino);
    return true;
  }

  // O_TRUNC empties the file at open. O_NONBLOCK keeps the open from waiting for a reader on a
  // FIFO, and it is cleared before any write.
  std::unique_ptr<OutputFile> CreateForWriting(const std::string& path) override {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                       0666));
    if (!fd.valid() || !ClearNonBlocking(fd.get())) return nullptr;
    return std::make_unique<PosixOutputFile>(std::move(fd));
  }
};

#endif

}  // namespace

// Builds one file-system object per process on first use; every call returns a reference to that
// same object.
FileSystem& NativeFileSystem() {
#ifdef _WIN32
  static Win32FileSystem fileSystem;
#else
  static PosixFileSystem fileSystem;
#endif
  return fileSystem;
}

}  // namespace quillet
