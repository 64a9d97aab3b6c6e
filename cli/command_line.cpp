#include "command_line.h"

#include <cstdint>
#include <string_view>

#include "integer_text.h"

namespace quillet::cli {
namespace {

enum class OptionId {
  Filter, Replace, ReplaceTo, AddHead, AddTail, DeleteHead, DeleteTail, KeepHead, KeepTail,
  Encoding, Quiet, Help, Version,
};

struct OptionSpec {
  OptionId id;
  char shortName;  // 0 when the option has only a long name
  const char* longName;
  bool takesValue;
};

constexpr OptionSpec OPTIONS[] = {
    {OptionId::Filter, 'f', "filter", true},
    {OptionId::Replace, 'r', "replace", true},
    {OptionId::ReplaceTo, 't', "replace-to", true},
    {OptionId::AddHead, 0, "add-head", true},
    {OptionId::AddTail, 0, "add-tail", true},
    {OptionId::DeleteHead, 0, "delete-head", true},
    {OptionId::DeleteTail, 0, "delete-tail", true},
    {OptionId::KeepHead, 0, "keep-head", true},
    {OptionId::KeepTail, 0, "keep-tail", true},
    {OptionId::Encoding, 'e', "encoding", true},
    {OptionId::Quiet, 'q', "quiet", false},
    {OptionId::Help, 'h', "help", false},
    {OptionId::Version, 0, "version", false},
};

const OptionSpec* FindLong(std::string_view name) {
  for (const OptionSpec& option : OPTIONS) {
    if (name == option.longName) return &option;
  }
  return nullptr;
}

const OptionSpec* FindShort(char name) {
  for (const OptionSpec& option : OPTIONS) {
    if (option.shortName != 0 && option.shortName == name) return &option;
  }
  return nullptr;
}

// Stores one option; returns an error text for a rejected count.
std::string Apply(const OptionSpec& option, const std::string& value, CommandLine& command) {
  ModifySettings& s = command.settings;
  auto count = [&](int32_t& field, int32_t& flag) -> std::string {
    const std::optional<int32_t> parsed = ParseCountText(value);
    if (!parsed) return std::string("--") + option.longName + " \"" + value + "\": 请键入一个整数。";
    field = *parsed;
    flag = OPTION_ON;
    return {};
  };
  switch (option.id) {
    case OptionId::Filter: s.filterWords = value; s.filterEnabled = OPTION_ON; break;
    case OptionId::Replace: s.replaceFrom = value; s.replaceEnabled = OPTION_ON; break;
    case OptionId::ReplaceTo: s.replaceTo = value; s.replaceEnabled = OPTION_ON; break;
    case OptionId::AddHead: s.addHead = value; s.addEnabled = OPTION_ON; break;
    case OptionId::AddTail: s.addTail = value; s.addEnabled = OPTION_ON; break;
    case OptionId::DeleteHead: return count(s.deleteHeadCount, s.deleteEnabled);
    case OptionId::DeleteTail: return count(s.deleteTailCount, s.deleteEnabled);
    case OptionId::KeepHead: return count(s.keepHeadCount, s.keepEnabled);
    case OptionId::KeepTail: return count(s.keepTailCount, s.keepEnabled);
    case OptionId::Encoding: command.encoding = value; break;
    case OptionId::Quiet: command.quiet = true; break;
    case OptionId::Help: command.help = true; break;
    case OptionId::Version: command.version = true; break;
  }
  return {};
}

}  // namespace

const char* const HELP_TEXT =
    "Usage: quillet [OPTIONS] SOURCE SAVE\n"
    "Reads the text file SOURCE once and writes every line that passes the filter,\n"
    "edited, to SAVE (created or emptied). Counts are bytes; CR LF ends each saved line.\n"
    "\n"
    "  -f, --filter WORDS      word filter on, with WORDS (\";;\" between words)\n"
    "  -r, --replace FROM      replace on, searching FROM\n"
    "  -t, --replace-to TO     the replacement (turns replace on too; default empty)\n"
    "      --add-head TEXT     add on; TEXT in front of each line\n"
    "      --add-tail TEXT     add on; TEXT at the end, before the line end\n"
    "      --delete-head N     delete on; N bytes at the start\n"
    "      --delete-tail N     delete on; N bytes at the end, before the line end\n"
    "      --keep-head N       keep on; N bytes kept at the start\n"
    "      --keep-tail N       keep on; N bytes kept at the end, before the line end\n"
    "  -e, --encoding NAME     character set of the files (e.g. GBK, 936, BIG5, UTF-8);\n"
    "                          default: the locale's character set\n"
    "  -q, --quiet             print nothing on success\n"
    "  -h, --help              show this help\n"
    "      --version           show the version\n"
    "\n"
    "Exit status: 0 after a complete run, 1 when the run reports an error,\n"
    "2 for bad usage.\n";

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionSpec* option = nullptr;
    std::optional<std::string> inlineValue;
    if (arg[1] == '-') {
      const size_t equals = arg.find('=');
      option = FindLong(std::string_view(arg).substr(2, equals == std::string::npos ? std::string::npos : equals - 2));
      if (equals != std::string::npos) inlineValue = arg.substr(equals + 1);
      if (option != nullptr && !option->takesValue && inlineValue) {
        result.error = "选项 " + arg.substr(0, equals) + " 不带参数";
        return result;
      }
    } else {
      // Short options: flags may be bundled (-qh); a value may follow at once (-fWORD).
      size_t k = 1;
      for (; k < arg.size(); ++k) {
        option = FindShort(arg[k]);
        if (option == nullptr || option->takesValue) break;
        Apply(*option, {}, result.command);
        option = nullptr;
      }
      if (k == arg.size()) continue;
      if (option != nullptr && k + 1 < arg.size()) inlineValue = arg.substr(k + 1);
      if (option == nullptr) {
        result.error = std::string("未知选项 -") + arg[k];
        return result;
      }
    }
    if (option == nullptr) {
      result.error = "未知选项 " + arg;
      return result;
    }
    std::string value;
    if (option->takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        result.error = "选项 " + arg + " 需要一个值";
        return result;
      }
    }
    std::string error = Apply(*option, value, result.command);
    if (!error.empty()) {
      result.error = std::move(error);
      return result;
    }
  }
  if (result.command.help || result.command.version) return result;
  if (operands.size() != 2) {
    result.error = operands.size() < 2 ? "需要 TXT源文件 和 保存文件 两个路径"
                                       : "多余的参数 " + operands[2];
    return result;
  }
  result.command.settings.sourcePath = operands[0];
  result.command.settings.savePath = operands[1];
  return result;
}

}  // namespace quillet::cli
