// Conversion between character sets on POSIX systems: iconv, with the code page numbers
// given iconv's names.
#include <iconv.h>

#include <cerrno>
#include <string>

#include "quillet/code_page.h"
#include "text/charset_converter.h"

namespace quillet {
namespace {

struct IconvName {
  int codePage;
  const char* name;
};

// The names iconv knows some code pages by where it lacks the code page's own first
// name; any other number is asked for by that name (CodePage::Name: "GBK", "KOI8-R",
// "CPnnn").
constexpr IconvName ICONV_NAMES[] = {
    {65001, "UTF-8"},      {1200, "UTF-16LE"},  {1201, "UTF-16BE"},   {54936, "GB18030"},
    {20127, "ASCII"},      {20866, "KOI8-R"},   {21866, "KOI8-U"},    {51932, "EUC-JP"},
    {20932, "EUC-JP"},     {51949, "EUC-KR"},   {950, "BIG5"},        {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"}, {28593, "ISO-8859-3"}, {28594, "ISO-8859-4"}, {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"}, {28597, "ISO-8859-7"}, {28598, "ISO-8859-8"}, {28599, "ISO-8859-9"},
    {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"}, {10000, "MACINTOSH"},
};

std::string NameOf(int codePage) {
  for (const IconvName& entry : ICONV_NAMES) {
    if (entry.codePage == codePage) return entry.name;
  }
  return CodePage::FromNumber(codePage).Name();
}

class IconvConverter : public CharsetConverter {
 public:
  explicit IconvConverter(iconv_t handle) : handle_(handle) {}
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;
  ~IconvConverter() override { iconv_close(handle_); }

  bool Convert(std::string_view text, std::string& out) override {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // a fresh start for each text
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
      const size_t done = out.size();
      out.resize(done + inLeft * 4 + 16);
      char* to = out.data() + done;
      size_t toLeft = out.size() - done;
      const size_t result = iconv(handle_, &in, &inLeft, &to, &toLeft);
      const int error = errno;
      out.resize(out.size() - toLeft);
      if (result == static_cast<size_t>(-1) && error != E2BIG) return false;
    }
    // A target that ends in a state (a shift sequence) is closed.
    const size_t done = out.size();
    out.resize(done + 16);
    char* to = out.data() + done;
    size_t toLeft = 16;
    const bool closed = iconv(handle_, nullptr, nullptr, &to, &toLeft) != static_cast<size_t>(-1);
    out.resize(out.size() - toLeft);
    return closed;
  }

 private:
  iconv_t handle_;
};

}  // namespace

std::unique_ptr<CharsetConverter> OpenCharsetConverter(int fromCodePage, int toCodePage) {
  const iconv_t handle = iconv_open(NameOf(toCodePage).c_str(), NameOf(fromCodePage).c_str());
  if (handle == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return std::make_unique<IconvConverter>(handle);
}

}  // namespace quillet
