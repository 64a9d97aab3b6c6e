// The file layer on Windows.
#include <windows.h>

#include "file_system.h"
#include "unique_handle.h"

namespace quillet {
namespace {

// Caps one ReadFile or WriteFile call at 2^30 bytes, since both take a DWORD length.
constexpr DWORD MAX_IO_BYTES = 1u << 30;

// Joins each pair of 32-bit halves into one 64-bit value; for example, index high 1 and low 5 give
// 0x100000005. The same is done for size and last-write time, and `known` marks the identity as
// filled in.
FileIdentity IdentityOfHandle(const BY_HANDLE_FILE_INFORMATION& info) {
  FileIdentity identity;
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  identity.size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  identity.modifiedNs = static_cast<int64_t>(
      (uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime);
  identity.mode = info.dwFileAttributes;
  identity.known = true;
  return identity;
}

SystemError LastSystemError() { return static_cast<SystemError>(GetLastError()); }

// Reads from a handle it may or may not own (standard input is borrowed).
std::ptrdiff_t ReadSome(HANDLE handle, char* buffer, size_t size, SystemError& error) {
  DWORD got = 0;
  // One call reads at most MAX_IO_BYTES, so a bigger request returns fewer bytes and the caller
  // reads again.
  const DWORD want = size > MAX_IO_BYTES ? MAX_IO_BYTES : static_cast<DWORD>(size);
  if (!ReadFile(handle, buffer, want, &got, nullptr)) {
    // The writer of a pipe closing is the end of the data.
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
    error = LastSystemError();
    return -1;
  }
  return static_cast<std::ptrdiff_t>(got);
}

bool WriteAll(HANDLE handle, const char* data, size_t size, SystemError& error) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD want = size > MAX_IO_BYTES ? MAX_IO_BYTES : static_cast<DWORD>(size);
    if (!WriteFile(handle, data, want, &written, nullptr) || written == 0) {
      // A write that moved nothing while no error is set is recorded as a full disk; otherwise the
      // system's error is kept.
      error = written == 0 && GetLastError() == 0 ? ERROR_DISK_FULL : LastSystemError();
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

class Win32InputFile : public InputFile {
 public:
  // `size` is the disk size read at open; Size() keeps returning it afterwards.
  Win32InputFile(UniqueHandle handle, int64_t size) : handle_(std::move(handle)), size_(size) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    return ReadSome(handle_.get(), buffer, size, error_);
  }
  int64_t Size() const override { return size_; }
  SystemError LastError() const override { return error_; }

 private:
  UniqueHandle handle_;
  int64_t size_;
  SystemError error_ = 0;
};

class Win32SaveFile : public SaveFile {
 public:
  // `disk` is true only for a disk file, and it decides whether Truncate does anything.
  Win32SaveFile(UniqueHandle handle, bool disk) : handle_(std::move(handle)), disk_(disk) {}
  bool Write(const char* data, size_t size) override {
    return WriteAll(handle_.get(), data, size, error_);
  }
  // SetEndOfFile cuts the file at the handle's current position, which is the start only until the
  // first Write, so Truncate must come before any Write. A non-disk handle reports success without
  // cutting.
  bool Truncate() override {
    if (!disk_ || SetEndOfFile(handle_.get())) return true;
    error_ = LastSystemError();
    return false;
  }
  // A failed close keeps GetLastError for LastError.
  bool Close() override {
    if (handle_.reset()) return true;
    error_ = LastSystemError();
    return false;
  }
  SystemError LastError() const override { return error_; }

 private:
  UniqueHandle handle_;
  bool disk_;
  SystemError error_ = 0;
};

// Fetches the standard input handle on every read and never closes it; with no Size override, the
// size stays -1.
class StandardInputFile : public InputFile {
 public:
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    return ReadSome(GetStdHandle(STD_INPUT_HANDLE), buffer, size, error_);
  }
  SystemError LastError() const override { return error_; }

 private:
  SystemError error_ = 0;
};

class StandardOutputFile : public OutputFile {
 public:
  bool Write(const char* data, size_t size) override {
    // Fetches the standard output handle on every write; Close leaves it open and returns true.
    return WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), data, size, error_);
  }
  bool Close() override { return true; }
  SystemError LastError() const override { return error_; }

 private:
  SystemError error_ = 0;
};

class Win32FileSystem : public FileSystem {
 public:
  // FindFirstFileA applies * and ? itself; only whether a first match exists matters.
  bool AnyEntryMatches(const std::string& path) override {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
  }

  OpenedInput OpenForReading(const std::string& path) override {
    OpenedInput opened;
    UniqueHandle handle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle.valid()) {
      opened.error = LastSystemError();
      return opened;
    }
    // A pipe, console or other non-disk handle is refused with ERROR_INVALID_FUNCTION.
    if (GetFileType(handle.get()) != FILE_TYPE_DISK) {
      opened.error = ERROR_INVALID_FUNCTION;
      return opened;
    }
    if (!GetFileInformationByHandle(handle.get(), &info)) {
      opened.error = LastSystemError();
      return opened;
    }
    // A folder is refused with ERROR_ACCESS_DENIED.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      opened.error = ERROR_ACCESS_DENIED;
      return opened;
    }
    opened.identity = IdentityOfHandle(info);
    // Joins the two size halves; for example, high 1 and low 0 give 4294967296 bytes.
    const int64_t size = static_cast<int64_t>((uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
    opened.file = std::make_unique<Win32InputFile>(std::move(handle), size);
    return opened;
  }

  bool IdentityOf(const std::string& path, FileIdentity& identity) override {
    UniqueHandle handle(CreateFileA(path.c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle.valid() || !GetFileInformationByHandle(handle.get(), &info)) return false;
    identity = IdentityOfHandle(info);
    return true;
  }

  // OPEN_ALWAYS opens an existing file without emptying it, or creates a new one; emptying waits
  // for Truncate.
  OpenedSave OpenForSaving(const std::string& path) override {
    OpenedSave opened;
    UniqueHandle handle(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
      opened.error = LastSystemError();
      return opened;
    }
    // Only a disk file gets an identity. For a pipe or device, the identity keeps its zero fields.
    const bool disk = GetFileType(handle.get()) == FILE_TYPE_DISK;
    if (disk) {
      BY_HANDLE_FILE_INFORMATION info;
      if (!GetFileInformationByHandle(handle.get(), &info)) {
        opened.error = LastSystemError();
        return opened;
      }
      opened.identity = IdentityOfHandle(info);
    }
    opened.file = std::make_unique<Win32SaveFile>(std::move(handle), disk);
    return opened;
  }
};

}  // namespace

// One Win32FileSystem object, built on first use, serves every caller.
FileSystem& NativeFileSystem() {
  static Win32FileSystem fileSystem;
  return fileSystem;
}

// The standard handles are borrowed: these wrappers look them up on each call and never close
// them.
std::unique_ptr<InputFile> StandardInput() { return std::make_unique<StandardInputFile>(); }
std::unique_ptr<OutputFile> StandardOutput() { return std::make_unique<StandardOutputFile>(); }

}  // namespace quillet
