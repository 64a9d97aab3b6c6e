/*
 * Wraps iconv to convert text and to probe character sets. IconvHandle owns one conversion
 * descriptor and closes it on scope exit. ConvertText opens a fresh descriptor per call, so
 * IconvKnows and IsAsciiSingleByteSet pay one iconv_open for each conversion they try.
 * IconvCharsetName and NeedsConversion map names through CodePage, not iconv.
 */
#include "text_conversion.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "quillet/code_page.h"
#include "quillet/text_signs.h"

namespace quillet::cli {
namespace {

// Copying is deleted so each descriptor is closed once; a failed open, reported as (iconv_t)-1, is
// never closed.
class IconvHandle {
 public:
  IconvHandle(const std::string& to, const std::string& from)
      : handle_(iconv_open(to.c_str(), from.c_str())) {}
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  ~IconvHandle() {
    if (valid()) iconv_close(handle_);
  }
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

bool IsCLocaleCharset(const std::string& charset) {
  return charset.empty() || charset == "ANSI_X3.4-1968" || charset == "ASCII" ||
         charset == "US-ASCII";
}

bool IconvKnows(const std::string& charset) {
  return IconvHandle(charset, "UTF-8").valid();
}

bool IsAsciiSingleByteSet(const std::string& charset) {
  std::string ascii = "\t\n\r";
  for (char c = 0x20; c < 0x7F; ++c) ascii += c;
  // Tab, LF, CR and printable ASCII must come out unchanged in UTF-8.
  if (ConvertText(ascii, charset, "UTF-8") != ascii) return false;
  for (int lead = 0x80; lead < 0x100; ++lead) {
    const std::string byte(1, static_cast<char>(lead));
    // A high byte that converts alone is a one-byte character; one that fails alone may be a lead
    // byte.
    if (ConvertText(byte, charset, "UTF-8")) continue;
    // A byte that is no character alone: none of the bytes after it may make one with it.
    for (int next = 0x21; next < 0x100; ++next) {
      if (ConvertText(byte + static_cast<char>(next), charset, "UTF-8")) return false;
    }
  }
  return true;
}

bool IsValidUtf8(std::string_view text) { return ReadTextSigns(text, true).utf8; }

std::optional<std::string> ConvertText(std::string_view text, const std::string& fromCharset,
                                       const std::string& toCharset) {
  IconvHandle converter(toCharset, fromCharset);
  if (!converter.valid()) return std::nullopt;
  // Starts at four output bytes per input byte plus 16 (three input bytes get 28); on E2BIG the
  // buffer doubles and the written prefix is kept.
  std::string out(text.size() * 4 + 16, '\0');
  // iconv's signature takes char** for its input but only reads through it.
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(converter.get(), &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) continue;
    // Invalid or incomplete input ends the conversion with nullopt.
    if (errno != E2BIG) return std::nullopt;
    const size_t done = static_cast<size_t>(outPtr - out.data());
    out.resize(out.size() * 2);
    outPtr = out.data() + done;
    outLeft = out.size() - done;
  }
  // Let stateful encodings write their closing shift sequence.
  if (iconv(converter.get(), nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(outPtr - out.data()));
  return out;
}

std::string IconvCharsetName(const std::string& encoding) {
  const std::optional<CodePage> page = CodePage::FromName(encoding);
  return page ? page->TextCodePage().Name() : encoding;
}

bool NeedsConversion(const std::string& terminalCharset, const std::string& fileCharset) {
  if (IsCLocaleCharset(terminalCharset)) return false;
  const std::optional<CodePage> terminal = CodePage::FromName(terminalCharset);
  const std::optional<CodePage> file = CodePage::FromName(fileCharset);
  // Only two known pages with the same number skip conversion; an unknown name on either side
  // means conversion.
  if (terminal && file && terminal->number() == file->number()) return false;
  return true;
}

}  // namespace quillet::cli
