// A fresh folder under the temporary folder, removed with everything in it when the owner
// goes. The helpers take full paths of any length.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::wstring& name);
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  const std::wstring& path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }

 private:
  std::wstring path_;
};

void MakeFolder(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::string& bytes);
// `count` copies of `line`, written a megabyte at a time.
void WriteRepeatedLine(const std::wstring& path, const std::string& line, size_t count);
bool FileExists(const std::wstring& path);
long long FileSize(const std::wstring& path);  // -1 when missing
// The names in `folder` that match a name pattern (* and ?).
std::vector<std::wstring> NamesMatching(const std::wstring& folder, const std::wstring& pattern);
// The whole file; throws CheckFailure when it cannot be read.
std::string ReadBytes(const std::wstring& path);
