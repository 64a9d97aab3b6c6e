// Conversion between character sets on Windows: through UTF-16 with
// MultiByteToWideChar and WideCharToMultiByte, refusing what would be replaced by a
// default character; UTF-16 itself (1200, 1201) is taken and given directly.
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>

#include "text/charset_converter.h"

namespace quillet {
namespace {

// Code page numbers of UTF-16 little- and big-endian, which this converter copies itself instead
// of passing to the system's conversion calls.
constexpr int UTF16_LE = 1200;
constexpr int UTF16_BE = 1201;

bool IsUtf16(int codePage) { return codePage == UTF16_LE || codePage == UTF16_BE; }

// Swaps each pair of bytes, turning UTF-16 between byte orders; an odd last byte stays in place.
void SwapBytePairs(char* data, size_t size) {
  for (size_t k = 0; k + 1 < size; k += 2) std::swap(data[k], data[k + 1]);
}

class Win32Converter : public CharsetConverter {
 public:
  Win32Converter(int from, int to) : from_(from), to_(to) {}

  bool Convert(std::string_view text, std::string& out) override {
    // An empty text appends nothing and succeeds before any system call is made.
    if (text.empty()) return true;
    if (!ToWide(text)) return false;
    return FromWide(out);
  }

 private:
  bool ToWide(std::string_view text) {
    if (IsUtf16(from_)) {
      // UTF-16 input of odd length is refused, since it cannot hold whole code units.
      if (text.size() % 2 != 0) return false;
      wide_.assign(text.size() / 2, L'\0');
      std::memcpy(wide_.data(), text.data(), text.size());
      if (from_ == UTF16_BE) SwapBytePairs(reinterpret_cast<char*>(wide_.data()), text.size());
      return true;
    }
    const int size = static_cast<int>(text.size());
    // This first call, given no buffer, returns the needed length; MB_ERR_INVALID_CHARS makes
    // invalid bytes fail the call instead of being replaced.
    const int count =
        MultiByteToWideChar(static_cast<UINT>(from_), MB_ERR_INVALID_CHARS, text.data(), size,
                            nullptr, 0);
    if (count <= 0) return false;
    wide_.assign(static_cast<size_t>(count), L'\0');
    return MultiByteToWideChar(static_cast<UINT>(from_), MB_ERR_INVALID_CHARS, text.data(), size,
                               wide_.data(), count) == count;
  }

  // Appends the converted form of wide_ to out after what out already holds.
  bool FromWide(std::string& out) {
    const size_t done = out.size();
    if (IsUtf16(to_)) {
      out.append(reinterpret_cast<const char*>(wide_.data()), wide_.size() * 2);
      if (to_ == UTF16_BE) SwapBytePairs(out.data() + done, wide_.size() * 2);
      return true;
    }
    const int size = static_cast<int>(wide_.size());
    // UTF-8 and UTF-7 refuse the default-character arguments.
    const bool unicode = to_ == CP_UTF8 || to_ == CP_UTF7;
    // WC_NO_BEST_FIT_CHARS stops characters without an exact mapping from becoming look-alikes, so
    // they fall to the default character, which usedDefault reports and which fails the
    // conversion.
    const DWORD flags = unicode ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = unicode ? nullptr : &usedDefault;
    const int count = WideCharToMultiByte(static_cast<UINT>(to_), flags, wide_.data(), size,
                                          nullptr, 0, nullptr, usedDefaultOut);
    if (count <= 0 || usedDefault) return false;
    out.resize(done + static_cast<size_t>(count));
    const int written = WideCharToMultiByte(static_cast<UINT>(to_), flags, wide_.data(), size,
                                            out.data() + done, count, nullptr, usedDefaultOut);
    return written == count && !usedDefault;
  }

  int from_;
  int to_;
  std::wstring wide_;
};

// A code page counts as known when GetCPInfo answers for it, or when it is one of the two UTF-16
// pages handled here.
bool SystemKnows(int codePage) {
  CPINFO info;
  return IsUtf16(codePage) || GetCPInfo(static_cast<UINT>(codePage), &info);
}

}  // namespace

std::unique_ptr<CharsetConverter> OpenCharsetConverter(int fromCodePage, int toCodePage) {
  // Both pages are checked up front, so a page the system lacks gives null here rather than a
  // converter whose Convert fails.
  if (!SystemKnows(fromCodePage) || !SystemKnows(toCodePage)) return nullptr;
  return std::make_unique<Win32Converter>(fromCodePage, toCodePage);
}

}  // namespace quillet
