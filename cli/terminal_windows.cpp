#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "command_line_words.h"
#include "name_glob.h"
#include "terminal.h"
#include "text_columns.h"

namespace quillet::cli {
namespace {

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

// The wide text in `codePage`; nullopt when a character has no place there.
// With `lossy`, such characters become the code page's default character.
std::optional<std::string> Narrow(std::wstring_view wide, UINT codePage, bool lossy = false) {
  if (wide.empty()) return std::string();
  // UTF-8 and UTF-7 take neither the flag nor the default-character check.
  const bool unicode = codePage == CP_UTF8 || codePage == CP_UTF7;
  const DWORD flags = unicode || lossy ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultOut = unicode ? nullptr : &usedDefault;
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, usedDefaultOut);
  if (length == 0) return std::nullopt;
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), size, text.data(), length, nullptr,
                      usedDefaultOut);
  if (usedDefault && !lossy) return std::nullopt;
  return text;
}

struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

// The system's text for a GetLastError code in `language` (0 for the
// user's), without its line end; empty when the system has none.
std::wstring SystemText(DWORD code, DWORD language) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const std::unique_ptr<wchar_t, LocalFreer> owned(buffer);
  if (length == 0 || buffer == nullptr) return {};
  std::wstring text(buffer, length);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.pop_back();
  }
  return text;
}

HANDLE HandleOf(Stream stream) {
  return GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return GetConsoleMode(handle, &mode) != 0;
}

// The code page of output that does not go to a console window.
UINT OutputCodePage() {
  const UINT console = GetConsoleOutputCP();
  return console != 0 ? console : GetACP();
}

// The code page of the files `encoding` names (the ANSI code page without one);
// nullopt when the system cannot convert it. The UTF-16 sets are always known.
// Whether a line of a file in the system's code page `number` can be run on
// its bytes: every ASCII character is written as its own byte, no character
// has more than two bytes (the lead bytes the system tells), and no escape
// sequence or shift changes what the following bytes mean (ISO-2022, HZ,
// UTF-7). EBCDIC pages, for one, fail the first test.
bool RunsOnItsBytes(UINT number) {
  switch (number) {
    case 50220: case 50221: case 50222: case 50225: case 50227: case 50229:  // ISO-2022
    case 52936:                                                              // HZ
    case CP_UTF7:
      return false;
    default:
      break;
  }
  CPINFO info;
  if (!GetCPInfo(number, &info) || info.MaxCharSize > 2) return false;
  std::wstring ascii = L"\t\n\r";
  for (wchar_t c = 0x20; c < 0x7F; ++c) ascii += c;
  const std::optional<std::string> written = Narrow(ascii, number);
  return written && written->size() == ascii.size() &&
         std::equal(ascii.begin(), ascii.end(), written->begin(),
                    [](wchar_t wide, char byte) { return static_cast<unsigned char>(byte) == wide; });
}

std::optional<CodePage> FilesPage(const std::optional<std::string>& encoding) {
  if (!encoding) return CodePage::FromNumber(static_cast<int>(GetACP()));
  const std::optional<CodePage> page = CodePage::FromName(*encoding);
  if (!page || page->number() <= 0) return std::nullopt;
  if (page->IsUtf16()) return page;
  const UINT number = static_cast<UINT>(page->number());
  if (!IsValidCodePage(number)) return std::nullopt;
  if (!IsNamedEncoding(page->number()) && !RunsOnItsBytes(number)) return std::nullopt;
  return page;
}

// The code page the option texts are written in for files in `encoding`: UTF-8 for
// the UTF-16 files.
std::optional<UINT> CodePageNumber(const std::optional<std::string>& encoding) {
  const std::optional<CodePage> page = FilesPage(encoding);
  if (!page) return std::nullopt;
  return static_cast<UINT>(page->TextCodePage().number());
}

// The files of the folder that the last element of `pattern` (UTF-8, with
// * and ?) matches, as paths spelt as typed up to it, in name order.
std::vector<std::string> MatchingFiles(const std::string& pattern) {
  const size_t slash = pattern.find_last_of("/\\:");
  const std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
  std::string glob = pattern.substr(folder.size());
  // Windows names may hold [, which is no wildcard there.
  for (size_t at = 0; (at = glob.find('[', at)) != std::string::npos; at += 3) glob.replace(at, 1, "[[]");
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW(Widen(folder + "*").c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return {};
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    // Listed whole and matched here: FindFirstFile would match 8.3 short names too.
    const std::optional<std::string> utf8 = Narrow(name, CP_UTF8);
    if (utf8 && NameMatches(glob, *utf8, true)) names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return _wcsicmp(a.c_str(), b.c_str()) < 0;
  });
  std::vector<std::string> paths;
  for (const std::wstring& name : names) {
    // A name that starts with a dash would be read as an option.
    const std::string prefix = folder.empty() && name[0] == L'-' ? ".\\" : folder;
    paths.push_back(prefix + Narrow(name, CP_UTF8).value_or(std::string()));
  }
  return paths;
}

}  // namespace

struct Terminal::State {
  std::vector<std::string> arguments;  // UTF-8
  std::vector<bool> wildcards;         // each argument's * or ? typed outside quotes
  bool chinese = false;
  DWORD systemTextLanguage = 0;  // the user's, or English where the messages fell back to it
};

Terminal::Terminal(int, char**) : state_(std::make_unique<State>()) {
  // Split here, not by CommandLineToArgvW, to see which wildcards were quoted.
  for (CommandWord& word :
       SplitCommandLine(Narrow(GetCommandLineW(), CP_UTF8).value_or(std::string()))) {
    state_->arguments.push_back(std::move(word.text));
    state_->wildcards.push_back(word.wildcard);
  }
  state_->chinese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
  // A console window shows any text; redirected output is in a code page,
  // which must hold every Chinese text, or the whole output is English.
  if (state_->chinese && !(IsConsole(HandleOf(Stream::Out)) && IsConsole(HandleOf(Stream::Err)))) {
    for (const MessageText& text : AllMessageTexts()) {
      if (!Narrow(Widen(text.chinese), OutputCodePage())) {
        state_->chinese = false;
        state_->systemTextLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
        break;
      }
    }
  }
}

Terminal::~Terminal() = default;

const std::vector<std::string>& Terminal::Arguments() const { return state_->arguments; }

std::vector<std::string> Terminal::SourcePaths(size_t index) const {
  const std::string& argument = state_->arguments.at(index);
  if (!state_->wildcards.at(index)) return {argument};
  std::vector<std::string> paths = MatchingFiles(argument);
  if (paths.empty()) paths.push_back(argument);  // reported as missing, as a shell leaves it
  return paths;
}

size_t Terminal::Columns(Stream stream) const {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(HandleOf(stream), &info)) return 0;
  return static_cast<size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

size_t Terminal::TextColumns(std::string_view text) const { return Utf8Columns(text); }

std::string Terminal::PluralText(const MessageText& one, const MessageText& many,
                                 unsigned long count) const {
  if (state_->chinese) return many.chinese;
  return count == 1 ? one.english : many.english;
}

std::optional<CodePage> Terminal::FilesCodePage(const std::optional<std::string>& encoding) const {
  return FilesPage(encoding);
}

std::vector<int> Terminal::OtherCodePages() const {
  std::vector<int> others;
  for (UINT number = 1; number < 65536; ++number) {
    if (IsValidCodePage(number) && !IsNamedEncoding(static_cast<int>(number)) && RunsOnItsBytes(number)) {
      others.push_back(static_cast<int>(number));
    }
  }
  return others;
}

std::optional<std::string> Terminal::ConvertFileText(std::string_view text, const CodePage& from,
                                                     const CodePage& to) const {
  const UINT source = static_cast<UINT>(from.TextCodePage().number());
  const UINT target = static_cast<UINT>(to.TextCodePage().number());
  if (source == target || text.empty()) return std::string(text);
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(source, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(source, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
  return Narrow(wide, target);
}

std::optional<CodePage> Terminal::ShownCodePage() const {
  const UINT number = GetConsoleOutputCP();
  if (number == 0) return std::nullopt;
  return CodePage::FromNumber(static_cast<int>(number));
}

std::optional<std::string> Terminal::ToFileText(const std::string& typed,
                                                const std::optional<std::string>& encoding) const {
  const std::optional<UINT> number = CodePageNumber(encoding);
  if (!number) return std::nullopt;
  return Narrow(Widen(typed), *number);
}

std::optional<std::string> Terminal::ToPath(const std::string& typed) const {
  // fopen takes the ANSI code page.
  return Narrow(Widen(typed), CP_ACP);
}

// The arguments are UTF-8 already, as the engine's paths are on Windows.
std::string Terminal::ToEnginePath(const std::string& typed) const { return typed; }

std::string Terminal::Text(const MessageText& message) const {
  return state_->chinese ? message.chinese : message.english;
}

std::optional<std::string> Terminal::FromFileText(std::string_view bytes,
                                                  const std::optional<std::string>& encoding) const {
  const std::optional<UINT> number = CodePageNumber(encoding);
  if (!number) return std::nullopt;
  if (bytes.empty()) return std::string();
  const int size = static_cast<int>(bytes.size());
  const int length =
      MultiByteToWideChar(*number, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(*number, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
  return Narrow(wide, CP_UTF8);
}

bool Terminal::IsTerminal(Stream stream) const { return IsConsole(HandleOf(stream)); }

std::string Terminal::ErrorText(const std::error_code& error) const {
  if (error.category() != std::system_category()) return std::strerror(error.value());
  const DWORD code = static_cast<DWORD>(error.value());
  std::wstring text = SystemText(code, state_->systemTextLanguage);
  if (text.empty() && state_->systemTextLanguage != 0) text = SystemText(code, 0);
  const std::string number = "error " + std::to_string(error.value());
  if (text.empty()) return number;
  return Narrow(text, CP_UTF8).value_or(number);
}

std::error_code Terminal::Write(Stream stream, std::string_view text) const {
  const HANDLE handle = HandleOf(stream);
  const std::wstring wide = Widen(text);
  DWORD written = 0;
  if (IsConsole(handle)) {
    if (WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) return {};
    return SystemErrorCode(static_cast<SystemError>(GetLastError()));
  }
  std::string bytes = Narrow(wide, OutputCodePage(), true).value_or(std::string(text));
  // Text written to a file or a pipe gets the system's line ends.
  for (size_t at = 0; (at = bytes.find('\n', at)) != std::string::npos; at += 2) {
    bytes.insert(at, 1, '\r');
  }
  if (WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size()) {
    return {};
  }
  return SystemErrorCode(static_cast<SystemError>(GetLastError()));
}

}  // namespace quillet::cli
