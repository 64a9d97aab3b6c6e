#include <langinfo.h>
#include <libintl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

#include "terminal.h"
#include "text_columns.h"
#include "text_conversion.h"

namespace quillet::cli {
namespace {

constexpr const char* TEXT_DOMAIN = "quillet";

// The catalogues beside the program (<prefix>/bin/../share/locale), which
// also finds them in the build tree; else where the build installs them.
std::string CatalogueFolder() {
  char exe[4096];
  const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe);
  if (length > 0 && static_cast<size_t>(length) < sizeof exe) {
    std::string folder(exe, static_cast<size_t>(length));
    folder.erase(folder.rfind('/') + 1);
    folder += "../share/locale";
    struct stat status;
    if (stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return folder;
  }
  return QUILLET_LOCALEDIR;
}

bool IsUtf8(const std::string& charset) {
  return !NeedsConversion(charset, "UTF-8") && !IsCLocaleCharset(charset);
}

}  // namespace

struct Terminal::State {
  std::vector<std::string> arguments;
  std::string charset;  // the terminal's, as the locale names it
  bool english = true;
};

Terminal::Terminal(int argc, char** argv) : state_(std::make_unique<State>()) {
  std::setlocale(LC_ALL, "");
  state_->arguments.assign(argv + 1, argv + argc);
  state_->charset = nl_langinfo(CODESET);
  bindtextdomain(TEXT_DOMAIN, CatalogueFolder().c_str());
  bind_textdomain_codeset(TEXT_DOMAIN, "UTF-8");
  // One language for the whole output: the user's when the terminal can
  // show every translated text, else English.
  state_->english = false;
  if (IsUtf8(state_->charset)) return;
  for (const MessageText& text : AllMessageTexts()) {
    const char* translated = dgettext(TEXT_DOMAIN, text.english);
    if (translated == text.english) continue;
    if (!ConvertText(translated, "UTF-8", state_->charset)) {
      state_->english = true;
      return;
    }
  }
}

Terminal::~Terminal() = default;

const std::vector<std::string>& Terminal::Arguments() const { return state_->arguments; }

std::vector<std::string> Terminal::SourcePaths(size_t index) const {
  return {state_->arguments.at(index)};
}

size_t Terminal::Columns(Stream stream) const {
  struct winsize size {};
  const int fd = stream == Stream::Out ? STDOUT_FILENO : STDERR_FILENO;
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

// Outside UTF-8 the terminals of Chinese and Japanese show a double-byte
// character in two columns, so bytes count columns.
size_t Terminal::TextColumns(std::string_view text) const {
  return IsUtf8(state_->charset) ? Utf8Columns(text) : text.size();
}

std::optional<CodePage> Terminal::FilesCodePage(const std::optional<std::string>& encoding) const {
  if (!encoding) return CodePage::SystemDefault();
  std::optional<CodePage> page = CodePage::FromName(*encoding);
  if (!page || !IconvKnows(page->Name())) return std::nullopt;
  // A set the engine has no character rule for runs on its bytes only where
  // each byte is a character (CP1125, say; not Johab's CP1361 or IBM943).
  if (!IsNamedEncoding(page->number()) && !IsAsciiSingleByteSet(page->Name())) return std::nullopt;
  return page;
}

std::vector<int> Terminal::OtherCodePages() const { return {}; }

std::optional<std::string> Terminal::ConvertFileText(std::string_view text, const CodePage& from,
                                                     const CodePage& to) const {
  const CodePage source = from.TextCodePage();
  const CodePage target = to.TextCodePage();
  if (source.number() == target.number()) return std::string(text);
  return ConvertText(text, source.Name(), target.Name());
}

std::optional<CodePage> Terminal::ShownCodePage() const {
  if (IsCLocaleCharset(state_->charset)) return std::nullopt;
  return CodePage::FromName(state_->charset);
}

std::optional<std::string> Terminal::ToFileText(const std::string& typed,
                                                const std::optional<std::string>& encoding) const {
  if (!encoding) return typed;
  std::string typedCharset = state_->charset;
  if (IsCLocaleCharset(typedCharset)) {
    // The C locale names no character set; text that is valid UTF-8 was
    // almost surely typed as UTF-8, other bytes are taken as they are.
    if (!IsValidUtf8(typed)) return typed;
    typedCharset = "UTF-8";
  }
  const std::string fileCharset = IconvCharsetName(*encoding);
  if (!NeedsConversion(typedCharset, fileCharset)) return typed;
  return ConvertText(typed, typedCharset, fileCharset);
}

std::optional<std::string> Terminal::ToPath(const std::string& typed) const { return typed; }

std::string Terminal::ToEnginePath(const std::string& typed) const { return typed; }

std::string Terminal::Text(const MessageText& message) const {
  if (state_->english) return message.english;
  const char* translated = dgettext(TEXT_DOMAIN, message.english);
  if (translated == message.english || IsUtf8(state_->charset)) return translated;
  return ConvertText(translated, "UTF-8", state_->charset).value_or(message.english);
}

std::string Terminal::PluralText(const MessageText& one, const MessageText& many,
                                 unsigned long count) const {
  if (state_->english) return count == 1 ? one.english : many.english;
  const char* translated = dngettext(TEXT_DOMAIN, one.english, many.english, count);
  if (translated == one.english || translated == many.english || IsUtf8(state_->charset)) {
    return translated;
  }
  return ConvertText(translated, "UTF-8", state_->charset).value_or(translated);
}

std::optional<std::string> Terminal::FromFileText(std::string_view bytes,
                                                  const std::optional<std::string>& encoding) const {
  std::string shownCharset = state_->charset;
  if (IsCLocaleCharset(shownCharset)) shownCharset = "UTF-8";
  const std::string fileCharset = encoding ? IconvCharsetName(*encoding) : state_->charset;
  if (encoding && NeedsConversion(shownCharset, fileCharset)) {
    return ConvertText(bytes, fileCharset, shownCharset);
  }
  if (IsUtf8(shownCharset) && !IsValidUtf8(bytes)) return std::nullopt;
  return std::string(bytes);
}

bool Terminal::IsTerminal(Stream stream) const {
  return isatty(stream == Stream::Out ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

// errno values in either category.
std::string Terminal::ErrorText(const std::error_code& error) const {
  const int errorNumber = error.value();
  if (!state_->english) return std::strerror(errorNumber);
  // English messages take the system's reason in English too.
  const locale_t english = newlocale(LC_ALL_MASK, "C", nullptr);
  if (english == nullptr) return std::strerror(errorNumber);
  std::string text = strerror_l(errorNumber, english);
  freelocale(english);
  return text;
}

std::error_code Terminal::Write(Stream stream, std::string_view text) const {
  std::FILE* file = stream == Stream::Out ? stdout : stderr;
  errno = 0;
  const size_t written = std::fwrite(text.data(), 1, text.size(), file);
  if (std::fflush(file) == 0 && written == text.size()) return {};
  const int reason = errno != 0 ? errno : EIO;
  std::clearerr(file);
  return SystemErrorCode(reason);
}

}  // namespace quillet::cli
