// The command's contact with the system: its arguments, the character sets
// of the terminal and of the files, the user's language and the output.
// One implementation per system: terminal_posix.cpp (locale, iconv, gettext)
// and terminal_windows.cpp (wide arguments, code pages, console).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "quillet/code_page.h"
#include "quillet/file_system.h"
#include "messages.h"

namespace quillet::cli {

enum class Stream { Out, Err };

// An error of the engine's file layer (file_system.h) in its category.
inline std::error_code SystemErrorCode(SystemError error) {
  return {error, std::system_category()};
}

class Terminal {
 public:
  Terminal(int argc, char** argv);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The arguments after the program name, in the typed encoding: the
  // terminal's character set on POSIX, UTF-8 on Windows.
  const std::vector<std::string>& Arguments() const;

  // The paths that the argument at `index` stands for in SOURCE position:
  // itself on POSIX, where the shell expands wildcards; on Windows the files
  // that its * and ? match, when they were typed outside quotes and match
  // any (in name order), else itself.
  std::vector<std::string> SourcePaths(size_t index) const;

  // The width of the terminal behind the stream in columns; 0 when unknown.
  size_t Columns(Stream stream) const;

  // The columns that a text in the typed encoding takes on the terminal.
  size_t TextColumns(std::string_view text) const;

  // The text for `count` things in the user's language: `one` or `many`
  // in English, as the language's plural rules choose in others.
  std::string PluralText(const MessageText& one, const MessageText& many,
                         unsigned long count) const;

  // The code page of the files: the system's default without `encoding`, else
  // the named one; nullopt when this system cannot convert texts to it.
  std::optional<CodePage> FilesCodePage(const std::optional<std::string>& encoding) const;

  // The numbers of the system's other code pages that files can be run in
  // (CPnnn): none on POSIX, where iconv's names are the named sets; on
  // Windows those installed that write ASCII as ASCII, with no character over
  // two bytes and no escape sequences.
  std::vector<int> OtherCodePages() const;

  // Text written as the options of a run in `from` are (the set's own, UTF-8
  // for the UTF-16 sets), in the same form for `to`; nullopt when one of its
  // characters has no place there.
  std::optional<std::string> ConvertFileText(std::string_view text, const CodePage& from,
                                             const CodePage& to) const;

  // The character set of the terminal that data written to standard output
  // shows on: the locale's (the console's output code page on Windows);
  // nullopt when none is named (the C locale).
  std::optional<CodePage> ShownCodePage() const;

  // A typed text in the files' encoding (`encoding` as given with -e, or the
  // default); nullopt when one of its characters has no place there.
  std::optional<std::string> ToFileText(const std::string& typed,
                                        const std::optional<std::string>& encoding) const;

  // A typed path as the C library's fopen opens it; nullopt when it cannot
  // be written so.
  std::optional<std::string> ToPath(const std::string& typed) const;

  // A typed path as the engine's file layer opens it (file_system.h).
  std::string ToEnginePath(const std::string& typed) const;

  // The message in the user's language, or in English when the terminal
  // cannot show the user's language, in the typed encoding.
  std::string Text(const MessageText& message) const;

  // The description of an error, in the typed encoding: the C library's
  // (strerror) for an errno value of std::generic_category, the system's for
  // a code of std::system_category (errno on POSIX, GetLastError on Windows,
  // as the engine's file layer gives them: see SystemErrorCode).
  std::string ErrorText(const std::error_code& error) const;

  // Bytes in the files' encoding as text to show (in the typed encoding);
  // nullopt when one of them is no character there.
  std::optional<std::string> FromFileText(std::string_view bytes,
                                          const std::optional<std::string>& encoding) const;

  // Whether the stream goes to a terminal (a console window on Windows).
  bool IsTerminal(Stream stream) const;

  // Writes a text in the typed encoding to the terminal; the system's reason
  // when not all of it could be written (a full disk, a closed pipe).
  std::error_code Write(Stream stream, std::string_view text) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quillet::cli
