/*
 * Fetches the system text for an error code, trims trailing line breaks and spaces and returns it
 * as UTF-8; every failure gives an empty string.
 */
#include "system_error_text.h"

#include <memory>

namespace dialog_layer {
namespace {

struct LocalFreer {
  void operator()(wchar_t* memory) const { ::LocalFree(memory); }
};

}  // namespace

std::string SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  // Language 0 lets the system choose; with ALLOCATE_BUFFER the call allocates the text itself and
  // stores its address in buffer.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const std::unique_ptr<wchar_t, LocalFreer> owned(buffer);
  if (length == 0 || buffer == nullptr) return {};
  std::wstring text(buffer, length);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.pop_back();
  }
  if (text.empty()) return {};
  // The first call measures the UTF-8 size, and the second fills a string of exactly that size.
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string utf8(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                        bytes, nullptr, nullptr);
  return utf8;
}

}  // namespace dialog_layer
