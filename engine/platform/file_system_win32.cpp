// The file layer on Windows.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "io/temporary_name.h"
#include "quillet/file_system.h"
#include "quillet/path_text.h"

namespace quillet {
namespace {

// Owns one Win32 file handle: closes it once, moves but never copies.
class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  // Closes the handle held (if any) and takes `handle`; false when the close failed.
  bool reset(HANDLE handle = INVALID_HANDLE_VALUE) {
    bool closed = true;
    if (valid()) closed = CloseHandle(handle_) != 0;
    handle_ = handle;
    return closed;
  }

 private:
  HANDLE handle_;
};

constexpr DWORD MAX_IO_BYTES = 1u << 30;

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

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The path as the W functions take it: UTF-16, and, when its full form is
// too long for the plain API, that full form behind "\\?\" (which turns off
// the system's own handling of "/", "." and "..", so GetFullPathNameW makes
// the full form first). A shorter path is passed as it is, so the system
// reads it as always. nullopt for bytes that spell no name.
std::optional<std::wstring> SystemPath(const std::string& path) {
  const std::optional<std::u16string> units = PathToUtf16(path);
  if (!units) return std::nullopt;
  const std::wstring wide(units->begin(), units->end());
  if (StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\")) return wide;
  std::vector<wchar_t> buffer(wide.size() + MAX_PATH);
  DWORD length = 0;
  for (;;) {
    length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(),
                              nullptr);
    if (length == 0) return wide;
    if (length < buffer.size()) break;
    buffer.resize(length + 1);
  }
  // CreateDirectoryW's limit, the lowest of the plain API's.
  if (length < MAX_PATH - 12) return wide;
  const std::wstring full(buffer.data(), length);
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// SystemPath for one call; a path that spells no name becomes the empty
// path, which every file function refuses.
class WidePath {
 public:
  explicit WidePath(const std::string& path) : path_(SystemPath(path)) {}
  bool valid() const { return path_.has_value(); }
  const wchar_t* c_str() const { return path_ ? path_->c_str() : L""; }

 private:
  std::optional<std::wstring> path_;
};

// Reads from a handle it may or may not own (standard input is borrowed).
std::ptrdiff_t ReadSome(HANDLE handle, char* buffer, size_t size, SystemError& error) {
  DWORD got = 0;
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
      error = written == 0 && GetLastError() == 0 ? ERROR_DISK_FULL : LastSystemError();
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// A read at an offset. On a handle opened for synchronous use it moves the
// file pointer too, so the files that offer it keep their own position.
std::ptrdiff_t ReadAtOffset(HANDLE handle, uint64_t offset, char* buffer, size_t size,
                            SystemError& error) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const DWORD want = size > MAX_IO_BYTES ? MAX_IO_BYTES : static_cast<DWORD>(size);
  if (!ReadFile(handle, buffer, want, &got, &at)) {
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    error = LastSystemError();
    return -1;
  }
  return static_cast<std::ptrdiff_t>(got);
}

class Win32InputFile : public InputFile {
 public:
  Win32InputFile(UniqueHandle handle, int64_t size) : handle_(std::move(handle)), size_(size) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    const std::ptrdiff_t got = ReadAtOffset(handle_.get(), position_, buffer, size, error_);
    if (got > 0) position_ += static_cast<uint64_t>(got);
    return got;
  }
  int64_t Size() const override { return size_; }
  SystemError LastError() const override { return error_; }
  bool CanReadAt() const override { return true; }
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
    return ReadAtOffset(handle_.get(), offset, buffer, size, error_);
  }

 private:
  UniqueHandle handle_;
  int64_t size_;
  uint64_t position_ = 0;
  SystemError error_ = 0;
};

// A temporary file that the system deletes when its handle closes, also
// when the program ends in any other way.
class Win32ScratchFile : public ScratchFile {
 public:
  explicit Win32ScratchFile(UniqueHandle handle) : handle_(std::move(handle)) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    const std::ptrdiff_t got = ReadAt(readPosition_, buffer, size);
    if (got > 0) readPosition_ += static_cast<uint64_t>(got);
    return got;
  }
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
    return ReadAtOffset(handle_.get(), offset, buffer, size, error_);
  }
  bool Append(const char* data, size_t size) override {
    while (size > 0) {
      OVERLAPPED at = {};
      at.Offset = static_cast<DWORD>(static_cast<uint64_t>(size_));
      at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(size_) >> 32);
      DWORD written = 0;
      const DWORD want = size > MAX_IO_BYTES ? MAX_IO_BYTES : static_cast<DWORD>(size);
      if (!WriteFile(handle_.get(), data, want, &written, &at) || written == 0) {
        error_ = written == 0 && GetLastError() == 0 ? ERROR_DISK_FULL : LastSystemError();
        return false;
      }
      data += written;
      size -= written;
      size_ += written;
    }
    return true;
  }
  int64_t Size() const override { return size_; }
  SystemError LastError() const override { return error_; }

 private:
  UniqueHandle handle_;
  int64_t size_ = 0;
  uint64_t readPosition_ = 0;
  SystemError error_ = 0;
};

// Writes the save file itself: devices, and files where no temporary file
// can be made beside them.
class DirectSaveFile : public SaveFile {
 public:
  DirectSaveFile(UniqueHandle handle, bool disk) : handle_(std::move(handle)), disk_(disk) {}
  bool Write(const char* data, size_t size) override {
    return WriteAll(handle_.get(), data, size, error_);
  }
  bool Truncate() override {
    if (!disk_ || SetEndOfFile(handle_.get())) return true;
    error_ = LastSystemError();
    return false;
  }
  bool Close() override {
    if (handle_.reset()) return true;
    error_ = LastSystemError();
    return false;
  }
  bool Commit() override { return true; }
  SystemError LastError() const override { return error_; }

 private:
  UniqueHandle handle_;
  bool disk_;
  SystemError error_ = 0;
};

// Writes a temporary file beside the save file and puts it in place of the
// save file on Commit (ReplaceFile keeps the old file's attributes and
// security); deletes it when not committed.
// The names of the temporary save files being written, for
// RemoveTemporaryFiles, which the console's handler calls on the second
// Ctrl-C: a fixed table, written before it is marked ready.
class NamedTemporaries {
 public:
  int Add(const std::wstring& path) {
    if (path.size() >= PATH_UNITS) return -1;
    for (int slot = 0; slot < SLOTS; ++slot) {
      LONG free = FREE;
      if (InterlockedCompareExchange(&slots_[slot].state, WRITING, free) != free) continue;
      path.copy(slots_[slot].path, path.size());
      slots_[slot].path[path.size()] = L'\0';
      InterlockedExchange(&slots_[slot].state, READY);
      return slot;
    }
    return -1;
  }
  void Drop(int slot) {
    if (slot >= 0) InterlockedExchange(&slots_[slot].state, FREE);
  }
  // The files are opened to be shared for deletion, so each goes when the
  // process ends and closes it.
  void RemoveAll() {
    for (Slot& slot : slots_) {
      if (InterlockedCompareExchange(&slot.state, READY, READY) == READY) DeleteFileW(slot.path);
    }
  }

 private:
  static constexpr int SLOTS = 64;
  static constexpr size_t PATH_UNITS = 1024;
  enum : LONG { FREE, WRITING, READY };
  struct Slot {
    volatile LONG state = FREE;
    wchar_t path[PATH_UNITS] = {};
  };
  Slot slots_[SLOTS];
};

NamedTemporaries namedTemporaries;

class TemporarySaveFile : public SaveFile {
 public:
  TemporarySaveFile(UniqueHandle handle, std::string temporaryPath, std::string savePath,
                    bool replaces)
      : handle_(std::move(handle)), temporaryPath_(std::move(temporaryPath)),
        savePath_(std::move(savePath)), replaces_(replaces) {
    if (const std::optional<std::wstring> wide = SystemPath(temporaryPath_)) {
      slot_ = namedTemporaries.Add(*wide);
    }
  }
  ~TemporarySaveFile() override {
    handle_.reset();
    if (!committed_) DeleteFileW(WidePath(temporaryPath_).c_str());
    namedTemporaries.Drop(slot_);
  }
  bool Write(const char* data, size_t size) override {
    return WriteAll(handle_.get(), data, size, error_);
  }
  bool Truncate() override { return true; }
  bool Close() override {
    if (handle_.reset()) return true;
    error_ = LastSystemError();
    return false;
  }
  bool Commit() override {
    // A save file that another program holds without letting it be replaced
    // is refused before ReplaceFile, which could leave files of its own.
    const WidePath save(savePath_);
    const WidePath temporary(temporaryPath_);
    if (replaces_) {
      UniqueHandle probe(CreateFileW(save.c_str(), DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!probe.valid()) {
        error_ = LastSystemError();
        return false;
      }
    }
    committed_ = (replaces_ && ReplaceFileW(save.c_str(), temporary.c_str(), nullptr,
                                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
                 MoveFileExW(temporary.c_str(), save.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!committed_) error_ = LastSystemError();
    return committed_;
  }
  SystemError LastError() const override { return error_; }

 private:
  UniqueHandle handle_;
  std::string temporaryPath_;
  std::string savePath_;
  bool replaces_;
  SystemError error_ = 0;
  bool committed_ = false;
  int slot_ = -1;  // in namedTemporaries
};

// Whether the last element of `path` names a device (NUL, CON, PRN, AUX,
// COM1-9, LPT1-9, with any extension), or the path is in the device space.
bool NamesDevice(const std::string& path) {
  if (path.rfind("\\\\.\\", 0) == 0 || path.rfind("//./", 0) == 0) return true;
  const size_t slash = path.find_last_of("\\/:");
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (name == "NUL" || name == "CON" || name == "PRN" || name == "AUX") return true;
  return name.size() == 4 && (name.rfind("COM", 0) == 0 || name.rfind("LPT", 0) == 0) &&
         name[3] >= '1' && name[3] <= '9';
}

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
    return WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), data, size, error_);
  }
  bool Close() override { return true; }
  SystemError LastError() const override { return error_; }

 private:
  SystemError error_ = 0;
};

// What an open for reading takes: a file on disk only, or any file but a
// folder (a pipe, device or console too).
enum class Readable { DiskFile, Stream };

OpenedInput OpenInput(const std::string& path, Readable readable) {
  OpenedInput opened;
  UniqueHandle handle(CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle.valid()) {
    opened.error = LastSystemError();
    return opened;
  }
  int64_t size = -1;
  if (GetFileType(handle.get()) == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle.get(), &info)) {
      opened.error = LastSystemError();
      return opened;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      opened.error = ERROR_ACCESS_DENIED;
      return opened;
    }
    opened.identity = IdentityOfHandle(info);
    size = static_cast<int64_t>((uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
  } else if (readable == Readable::DiskFile) {
    opened.error = ERROR_INVALID_FUNCTION;
    return opened;
  }
  opened.file = std::make_unique<Win32InputFile>(std::move(handle), size);
  return opened;
}

class Win32FileSystem : public FileSystem {
 public:
  bool AnyEntryMatches(const std::string& path) override {
    const WidePath pattern(path);
    if (!pattern.valid()) return false;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
  }

  OpenedInput OpenForReading(const std::string& path) override {
    return OpenInput(path, Readable::DiskFile);
  }

  OpenedInput OpenStreamForReading(const std::string& path) override {
    return OpenInput(path, Readable::Stream);
  }

  SystemError KeepBackup(const std::string& path, const std::string& backupPath) override {
    // A link under a name of its own first, then moved over the backup, so
    // that an old backup goes only once the new one is there.
    const size_t slash = backupPath.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "" : backupPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? backupPath : backupPath.substr(slash + 1);
    for (unsigned attempt = 0;; ++attempt) {
      const std::string link = TemporaryName(
          folder, name, std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt));
      const WidePath wideLink(link);
      if (!CreateHardLinkW(wideLink.c_str(), WidePath(path).c_str(), nullptr)) {
        if (GetLastError() == ERROR_ALREADY_EXISTS && attempt < 100) continue;
        return LastSystemError();
      }
      if (!MoveFileExW(wideLink.c_str(), WidePath(backupPath).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const SystemError error = LastSystemError();
        DeleteFileW(wideLink.c_str());
        return error;
      }
      // Where the backup already was a link of the file, the link's own name may stay.
      DeleteFileW(wideLink.c_str());
      return 0;
    }
  }

  bool IdentityOf(const std::string& path, FileIdentity& identity) override {
    UniqueHandle handle(CreateFileW(WidePath(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle.valid() || !GetFileInformationByHandle(handle.get(), &info)) return false;
    identity = IdentityOfHandle(info);
    return true;
  }

  OpenedSave OpenForSaving(const std::string& path) override {
    OpenedSave opened;
    if (NamesDevice(path)) {
      opened.error = ERROR_INVALID_NAME;
      return opened;
    }
    const WidePath widePath(path);
    if (!widePath.valid()) {
      opened.error = ERROR_NO_UNICODE_TRANSLATION;
      return opened;
    }
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
      opened.error = ERROR_ACCESS_DENIED;
      return opened;
    }
    if (exists && !IdentityOf(path, opened.identity)) {
      opened.error = LastSystemError();
      return opened;
    }
    const size_t slash = path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      const std::string temporary =
          TemporaryName(folder, name, std::to_string(GetCurrentProcessId()) + "-" +
                                          std::to_string(GetTickCount() + attempt));
      UniqueHandle handle(CreateFileW(WidePath(temporary).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (handle.valid()) {
        opened.file = std::make_unique<TemporarySaveFile>(std::move(handle), temporary, path, exists);
        opened.replacesOnCommit = true;
        return opened;
      }
      if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    // Where no temporary file can be made, the save is refused: a file
    // written directly would be half old and half new after a failure.
    opened.error = LastSystemError();
    return opened;
  }

  std::unique_ptr<ScratchFile> CreateScratch(SystemError& error) override {
    char folder[MAX_PATH + 1];
    char name[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length > MAX_PATH || GetTempFileNameA(folder, "qlt", 0, name) == 0) {
      error = LastSystemError();
      return nullptr;
    }
    UniqueHandle handle(CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!handle.valid()) {
      error = LastSystemError();
      DeleteFileA(name);
      return nullptr;
    }
    return std::make_unique<Win32ScratchFile>(std::move(handle));
  }

 private:
  static OpenedSave OpenDirect(const std::string& path, OpenedSave opened) {
    opened.error = 0;
    UniqueHandle handle(CreateFileW(WidePath(path).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
      opened.error = LastSystemError();
      return opened;
    }
    const bool disk = GetFileType(handle.get()) == FILE_TYPE_DISK;
    opened.identity.known = false;
    if (disk) {
      BY_HANDLE_FILE_INFORMATION info;
      if (!GetFileInformationByHandle(handle.get(), &info)) {
        opened.error = LastSystemError();
        return opened;
      }
      opened.identity = IdentityOfHandle(info);
    }
    opened.file = std::make_unique<DirectSaveFile>(std::move(handle), disk);
    return opened;
  }
};

}  // namespace

FileSystem& NativeFileSystem() {
  static Win32FileSystem fileSystem;
  return fileSystem;
}

std::string TemporaryFolder() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return {};
  // Without its last backslash, as the folder is named in messages.
  const DWORD kept = length > 3 && folder[length - 1] == L'\\' ? length - 1 : length;
  return PathFromUtf16(std::u16string(folder, folder + kept));
}

void RemoveTemporaryFiles() { namedTemporaries.RemoveAll(); }

// Reads on Windows are not interrupted by Ctrl-C.
bool IsInterruption(SystemError) { return false; }

std::unique_ptr<InputFile> StandardInput() { return std::make_unique<StandardInputFile>(); }
std::unique_ptr<OutputFile> StandardOutput() { return std::make_unique<StandardOutputFile>(); }

}  // namespace quillet
