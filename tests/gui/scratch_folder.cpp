#include "scratch_folder.h"

#include "check.h"
#include "owned_handle.h"

ScratchFolder::ScratchFolder(const std::wstring& name) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  path_ = std::wstring(temp) + L"quillet-gui-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
  CreateDirectoryW(path_.c_str(), nullptr);
  Check(GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES, "cannot create " + Utf8(path_));
}

ScratchFolder::~ScratchFolder() {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((path_ + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW(File(entry.cFileName).c_str());
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryW(path_.c_str());
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  OwnedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  Check(file.get() != INVALID_HANDLE_VALUE, "cannot create " + Utf8(path));
  DWORD written = 0;
  Check(WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size(),
        "cannot write " + Utf8(path));
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadBytes(const std::wstring& path) {
  OwnedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  Check(file.get() != INVALID_HANDLE_VALUE, "cannot open " + Utf8(path));
  std::string bytes;
  char block[4096];
  DWORD got = 0;
  while (ReadFile(file.get(), block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
  return bytes;
}
