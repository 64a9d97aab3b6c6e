/*
 * Gives each test a private folder under the temporary folder, along with the file helpers the
 * steps use inside it. The constructor names the folder after the driver's process id and a given
 * name, and the destructor deletes the whole tree under it. The free helpers turn each path into
 * the "\\?\" long form first, so deeply nested paths still resolve. Creating, writing or reading
 * that fails throws through Check, while FileExists, FileSize and NamesMatching report a missing
 * file by their return value.
 */
#include "scratch_folder.h"

#include "check.h"
#include "owned_handle.h"

namespace {

// Paths here are full and plain, so the "\\?\" form reaches them at any length.
std::wstring LongForm(const std::wstring& path) {
  // The prefix is added only when the path does not already start with it: C:\a becomes \\?\C:\a,
  // and \\?\C:\a is left as it is.
  return path.rfind(L"\\\\?\\", 0) == 0 ? path : L"\\\\?\\" + path;
}

// Works depth first: files are deleted, subfolders are emptied by recursion, and the folder itself
// is removed last, once it is empty. No result is checked, so anything that cannot be deleted
// stays where it is, together with the folders above it.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(LongForm(folder + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // The . and .. entries name this folder and its parent, so following them would recurse
      // without end or climb out of the tree.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileW(LongForm(path).c_str());
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryW(LongForm(folder).c_str());
}

OwnedHandle CreateForWriting(const std::wstring& path) {
  OwnedHandle file(
      CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  Check(file.get() != INVALID_HANDLE_VALUE, "cannot create " + Utf8(path));
  return file;
}

}  // namespace

ScratchFolder::ScratchFolder(const std::wstring& name) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps the folders of two driver runs apart. The check below only tests that the
  // folder exists, so a folder left from earlier is accepted.
  path_ = std::wstring(temp) + L"quillet-gui-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
  CreateDirectoryW(path_.c_str(), nullptr);
  Check(GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES, "cannot create " + Utf8(path_));
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

void MakeFolder(const std::wstring& path) {
  // A folder that already exists counts as made, so making the same folder twice is harmless.
  Check(CreateDirectoryW(LongForm(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS,
        "cannot create the folder " + Utf8(path));
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  OwnedHandle file = CreateForWriting(path);
  DWORD written = 0;
  Check(WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size(),
        "cannot write " + Utf8(path));
}

void WriteRepeatedLine(const std::wstring& path, const std::string& line, size_t count) {
  OwnedHandle file = CreateForWriting(path);
  // Example: a 48-byte line gives 21845 lines per block (1048560 bytes). A count of 50000 is then
  // written as 21845, 21845 and 6310 lines, the last write using only the start of the block.
  const size_t linesPerBlock = (1u << 20) / line.size();
  std::string block;
  for (size_t i = 0; i < linesPerBlock; ++i) block += line;
  for (size_t left = count; left > 0;) {
    const size_t lines = left < linesPerBlock ? left : linesPerBlock;
    const DWORD size = static_cast<DWORD>(lines * line.size());
    DWORD written = 0;
    Check(WriteFile(file.get(), block.data(), size, &written, nullptr) && written == size,
          "cannot write " + Utf8(path));
    left -= lines;
  }
}

bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(LongForm(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(LongForm(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  // Joins the two 32-bit halves: a high part of 1 and a low part of 0 give 4294967296.
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::vector<std::wstring> NamesMatching(const std::wstring& folder, const std::wstring& pattern) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(LongForm(folder + L"\\" + pattern).c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(entry.cFileName);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

std::string ReadBytes(const std::wstring& path) {
  // Sharing both reading and writing lets the file be read while another process still has it open
  // for writing.
  OwnedHandle file(CreateFileW(LongForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  Check(file.get() != INVALID_HANDLE_VALUE, "cannot open " + Utf8(path));
  std::string bytes;
  char block[4096];
  DWORD got = 0;
  while (ReadFile(file.get(), block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
  return bytes;
}
