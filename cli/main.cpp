// quillet: the command-line front end of the line modification engine.
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "code_page.h"
#include "command_line.h"
#include "filter_words.h"
#include "run_modification.h"
#include "text_conversion.h"

namespace {

using quillet::cli::CommandLine;

constexpr int EXIT_RUN_FAILED = 1;
constexpr int EXIT_USAGE = 2;

std::string Describe(const quillet::cli::UsageError& error) {
  using quillet::cli::UsageProblem;
  switch (error.problem) {
    case UsageProblem::UnknownOption: return "未知选项 " + error.subject;
    case UsageProblem::MissingValue: return "选项 " + error.subject + " 需要一个值";
    case UsageProblem::UnexpectedValue: return "选项 " + error.subject + " 不带参数";
    case UsageProblem::NotAnInteger: return error.subject + " \"" + error.value + "\": 请键入一个整数。";
    case UsageProblem::MissingPaths: return "需要 TXT源文件 和 保存文件 两个路径";
    case UsageProblem::ExtraArgument: return "多余的参数 " + error.subject;
  }
  return {};
}

int UsageError(const std::string& message) {
  std::cerr << "quillet: " << message << "\n"
            << "用法: quillet [OPTIONS] SOURCE SAVE  (quillet --help)\n";
  return EXIT_USAGE;
}

// Converts the edit and filter texts from the terminal's character set to the
// files'; returns the name of an option whose text cannot be converted.
std::string ConvertTexts(CommandLine& command, const std::string& terminalCharset,
                         const std::string& fileCharset) {
  struct Text {
    std::string* value;
    const char* option;
  };
  quillet::ModifySettings& settings = command.settings;
  std::vector<Text> texts;
  for (std::string& filterText : command.filterTexts) texts.push_back({&filterText, "--filter"});
  texts.insert(texts.end(), {{&settings.replaceFrom, "--replace"},
                        {&settings.replaceTo, "--replace-to"}, {&settings.addHead, "--add-head"},
                        {&settings.addTail, "--add-tail"}});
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

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const std::string terminalCharset = nl_langinfo(CODESET);

  const quillet::cli::ParseResult parsed =
      quillet::cli::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.error) return UsageError(ForTerminal(Describe(*parsed.error), terminalCharset));
  CommandLine command = parsed.command;
  if (command.help) {
    std::cout << quillet::cli::HelpText();
    return 0;
  }
  if (command.version) {
    std::cout << "quillet 1.0.0.2\n";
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
      const std::string option = ConvertTexts(command, terminalCharset, fileCharset);
      if (!option.empty()) {
        return UsageError(ForTerminal(option + " 的文字无法转换为 " + *command.encoding,
                                      terminalCharset));
      }
    }
  }

  if (command.settings.filterEnabled == quillet::OPTION_ON) {
    std::optional<std::vector<std::string>> fileWords;
    if (command.filterFile) {
      quillet::cli::FilterFileReading reading = quillet::cli::ReadFilterFile(*command.filterFile);
      if (reading.errorNumber != 0) {
        return UsageError(ForTerminal("无法读取筛选词文件 " + *command.filterFile + ": " +
                                          std::strerror(reading.errorNumber),
                                      terminalCharset));
      }
      fileWords = std::move(reading.words);
    }
    quillet::cli::ComposedFilter filter =
        quillet::cli::ComposeFilterWords(command.filterTexts, fileWords, codePage);
    if (filter.problem == quillet::cli::FilterProblem::NoWords) {
      return UsageError(ForTerminal("筛选词文件 " + *command.filterFile + " 中没有词语", terminalCharset));
    }
    if (filter.problem == quillet::cli::FilterProblem::WordNotCombinable) {
      return UsageError(ForTerminal("筛选词语 \"" + filter.word + "\" 不能与其他词语合用", terminalCharset));
    }
    command.settings.filterWords = std::move(filter.filterWords);
  }

  const quillet::RunReport report = quillet::RunModification(command.settings, codePage);
  if (report.outcome != quillet::RunOutcome::Success) {
    std::cerr << ForTerminal(report.title + ": " + report.message, terminalCharset) << "\n";
    return EXIT_RUN_FAILED;
  }
  if (!command.quiet) std::cout << ForTerminal(report.message, terminalCharset) << "\n";
  return 0;
}
