// quillet: the command-line front end of the line modification engine.
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "code_page.h"
#include "command_line.h"
#include "file_run.h"
#include "text_conversion.h"

namespace {

using quillet::cli::CommandLine;

constexpr int EXIT_RUN_FAILED = 1;
constexpr int EXIT_USAGE = 2;

int UsageError(const std::string& message) {
  std::cerr << "quillet: " << message << "\n"
            << "用法: quillet [OPTIONS] SOURCE SAVE  (quillet --help)\n";
  return EXIT_USAGE;
}

// Converts the edit and filter texts from the terminal's character set to the
// files'; returns the name of an option whose text cannot be converted.
std::string ConvertTexts(quillet::ModifySettings& settings, const std::string& terminalCharset,
                         const std::string& fileCharset) {
  struct Text {
    std::string* value;
    const char* option;
  };
  const Text texts[] = {{&settings.filterWords, "--filter"}, {&settings.replaceFrom, "--replace"},
                        {&settings.replaceTo, "--replace-to"}, {&settings.addHead, "--add-head"},
                        {&settings.addTail, "--add-tail"}};
  for (const Text& text : texts) {
    std::optional<std::string> converted =
        quillet::cli::ConvertText(*text.value, terminalCharset, fileCharset);
    if (!converted) return text.option;
    *text.value = std::move(*converted);
  }
  return {};
}

// The program's own texts are UTF-8; show them in the terminal's set.
std::string ForTerminal(std::string text, const std::string& terminalCharset) {
  std::string::size_type crlf;
  while ((crlf = text.find("\r\n")) != std::string::npos) text.erase(crlf, 1);
  if (quillet::cli::NeedsConversion(terminalCharset, "UTF-8")) {
    if (std::optional<std::string> converted =
            quillet::cli::ConvertText(text, "UTF-8", terminalCharset)) {
      return *converted;
    }
  }
  return text;
}

std::string_view MessageOf(quillet::RunOutcome outcome) {
  using quillet::RunOutcome;
  switch (outcome) {
    case RunOutcome::Success: return "查找结束\n共发现%d条";
    case RunOutcome::SourcePathInvalid: return "TXT源文件有误";
    case RunOutcome::SavePathInvalid: return "保存文件目录有误";
    case RunOutcome::SameFile: return "TXT源文件和保存文件不可以相同";
    case RunOutcome::SourceMissing: return "TXT源文件不存在";
    case RunOutcome::SourceReadError: return "TXT源文件读取错误";
    case RunOutcome::SaveWriteError: return "保存文件写文件错误";
    case RunOutcome::Cancelled: return "已取消";
  }
  return {};
}

// Runs from SOURCE to SAVE and reports; returns the exit status.
int RunAndReport(const CommandLine& command, const quillet::CodePage& codePage,
                 const std::string& terminalCharset) {
  const quillet::ModifySettings& settings = command.settings;
  const quillet::RunResult result =
      quillet::RunFileToFile(settings.sourcePath, settings.savePath, settings, codePage);
  std::string message(MessageOf(result.outcome));
  if (!result.succeeded()) {
    std::cerr << ForTerminal("错误: " + message, terminalCharset) << "\n";
    return EXIT_RUN_FAILED;
  }
  message.replace(message.find("%d"), 2, std::to_string(result.linesWritten));
  if (!command.quiet) std::cout << ForTerminal(message, terminalCharset) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const std::string terminalCharset = nl_langinfo(CODESET);

  const quillet::cli::ParseResult parsed =
      quillet::cli::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) return UsageError(ForTerminal(parsed.error, terminalCharset));
  CommandLine command = parsed.command;
  if (command.help) {
    std::cout << quillet::cli::HELP_TEXT;
    return 0;
  }
  if (command.version) {
    std::cout << "quillet " QUILLET_VERSION_TEXT "\n";
    return 0;
  }

  quillet::CodePage codePage = quillet::CodePage::SystemDefault();
  if (command.encoding) {
    std::optional<quillet::CodePage> named = quillet::CodePage::FromName(*command.encoding);
    if (!named) {
      return UsageError(ForTerminal("未知的字符集 " + *command.encoding, terminalCharset));
    }
    codePage = *named;
    const std::string fileCharset = quillet::cli::IconvCharsetName(*command.encoding);
    if (quillet::cli::NeedsConversion(terminalCharset, fileCharset)) {
      const std::string option = ConvertTexts(command.settings, terminalCharset, fileCharset);
      if (!option.empty()) {
        return UsageError(ForTerminal(option + " 的文字无法转换为 " + *command.encoding,
                                      terminalCharset));
      }
    }
  }

  return RunAndReport(command, codePage, terminalCharset);
}
