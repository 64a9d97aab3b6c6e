#include "messages.h"

namespace quillet::cli {
namespace {

struct MessageEntry {
  Message message;
  MessageText text;
};

constexpr MessageEntry MESSAGES[] = {
    {Message::UsageHint,
     {"Usage: %s [OPTIONS] SOURCE SAVE  (%s --help)",
      "用法: %s [选项] TXT源文件 保存文件  (%s --help)"}},
    {Message::UnknownOption, {"unknown option %s", "未知选项 %s"}},
    {Message::MissingValue, {"option %s needs a value", "选项 %s 需要一个值"}},
    {Message::UnexpectedValue, {"option %s takes no value", "选项 %s 不带参数"}},
    {Message::NotAnInteger,
     {"%s \"%s\": Please enter an integer.", "%s \"%s\": 请键入一个整数。"}},
    {Message::MissingPaths,
     {"a SOURCE and a SAVE path are needed", "需要 TXT源文件 和 保存文件 两个路径"}},
    {Message::ExtraArgument, {"extra argument %s", "多余的参数 %s"}},
    {Message::UnknownEncoding, {"unknown encoding %s", "未知的字符集 %s"}},
    {Message::TextNotConvertible,
     {"the text of %s cannot be written in %s", "%s 的文字无法转换为 %s"}},
    {Message::PathNotConvertible,
     {"the path %s cannot be written in the system's code page", "路径 %s 无法转换为系统代码页"}},
    {Message::FilterFileUnreadable,
     {"cannot read the filter file %s: %s", "无法读取筛选词文件 %s: %s"}},
    {Message::FilterFileWithoutWords,
     {"the filter file %s holds no words", "筛选词文件 %s 中没有词语"}},
    {Message::FilterWordNotCombinable,
     {"the filter word \"%s\" cannot stand beside other words (it holds \";;\" or ends in \";\")",
      "筛选词语 \"%s\" 不能与其他词语合用 (含有 \";;\" 或以 \";\" 结尾)"}},
    {Message::HelpUsage,
     {"Usage: %s [OPTIONS] SOURCE SAVE", "用法: %s [选项] TXT源文件 保存文件"}},
    {Message::HelpIntro,
     {"Reads the text file SOURCE once and writes every line that passes the filter,\n"
      "edited, to SAVE (created or emptied). Counts are bytes; CR LF ends each saved line.",
      "读取 TXT源文件 一遍, 把通过筛选的每一行编辑后写入 保存文件 (新建或清空)。\n"
      "数量均为字节数; 保存的每一行以 CR LF 结尾。"}},
    {Message::HelpGroupRun, {"Run", "运行"}},
    {Message::HelpGroupFilter, {"Filter", "筛选"}},
    {Message::HelpGroupEdits, {"Edits", "编辑"}},
    {Message::HelpGroupEncoding, {"Encoding", "字符集"}},
    {Message::HelpGroupOutput, {"Output", "输出"}},
    {Message::HelpHelp, {"show this help", "显示本帮助"}},
    {Message::HelpVersion, {"show the version", "显示版本"}},
    {Message::HelpFilter,
     {"word filter on, with WORDS (\";;\" between words);\nmay be given more than once",
      "筛选词语, 词语 WORDS 之间以 \";;\" 分隔;\n可多次给出"}},
    {Message::HelpFilterFile,
     {"word filter on, with the words of FILE, one a line\n"
      "(in the files' encoding; empty lines left out)",
      "筛选词语, 词语取自 FILE, 每行一个\n(与文件同一字符集; 空行不计)"}},
    {Message::HelpReplace, {"replace on, searching FROM", "替换字符, 查找 FROM"}},
    {Message::HelpReplaceTo,
     {"the replacement (turns replace on too; default empty)",
      "替换为 TO (同时打开替换; 默认为空)"}},
    {Message::HelpAddHead, {"add on; TEXT in front of each line", "增加字符; 在每行开头加 TEXT"}},
    {Message::HelpAddTail,
     {"add on; TEXT at the end, before the line end", "增加字符; 在每行末尾 (行结束符之前) 加 TEXT"}},
    {Message::HelpDeleteHead,
     {"delete on; N bytes at the start", "删除字符; 删除每行开头 N 个字节"}},
    {Message::HelpDeleteTail,
     {"delete on; N bytes at the end, before the line end",
      "删除字符; 删除每行末尾 (行结束符之前) N 个字节"}},
    {Message::HelpKeepHead,
     {"keep on; N bytes kept at the start", "保留字符; 保留每行开头 N 个字节"}},
    {Message::HelpKeepTail,
     {"keep on; N bytes kept at the end, before the line end",
      "保留字符; 保留每行末尾 (行结束符之前) N 个字节"}},
    {Message::HelpEncoding,
     {"character set of the files (e.g. GBK, 936, BIG5, UTF-8);\n"
      "default: the locale's character set",
      "文件的字符集 (如 GBK, 936, BIG5, UTF-8);\n默认为当前区域设置的字符集"}},
    {Message::HelpQuiet, {"print nothing on success", "成功时不输出"}},
    {Message::HelpExitStatus,
     {"Exit status: 0 after a complete run, 1 when the run reports an error,\n2 for bad usage.",
      "退出状态: 运行完成为 0, 运行出错为 1, 用法错误为 2。"}},
};

struct RunOutcomeEntry {
  RunOutcome outcome;
  MessageText text;
};

constexpr RunOutcomeEntry RUN_OUTCOME_TEXTS[] = {
    {RunOutcome::Success, {"Finished; lines written: %d", "查找结束，共发现%d条"}},
    {RunOutcome::SourcePathInvalid, {"The source file path is not valid", "TXT源文件有误"}},
    {RunOutcome::SavePathInvalid, {"The save file's folder is not valid", "保存文件目录有误"}},
    {RunOutcome::SameFile,
     {"The source file and the save file must not be the same", "TXT源文件和保存文件不可以相同"}},
    {RunOutcome::SourceMissing, {"The source file does not exist", "TXT源文件不存在"}},
    {RunOutcome::SourceReadError, {"The source file could not be read", "TXT源文件读取错误"}},
    {RunOutcome::SaveWriteError, {"The save file could not be written", "保存文件写文件错误"}},
    {RunOutcome::Cancelled, {"Cancelled; nothing was saved", "已取消，未保存任何内容"}},
    {RunOutcome::OutOfMemory, {"Not enough memory; nothing was saved", "内存不足，未保存任何内容"}},
};

}  // namespace

const MessageText& TextOf(Message message) {
  for (const MessageEntry& entry : MESSAGES) {
    if (entry.message == message) return entry.text;
  }
  return MESSAGES[0].text;
}

const MessageText& TextOf(RunOutcome outcome) {
  for (const RunOutcomeEntry& entry : RUN_OUTCOME_TEXTS) {
    if (entry.outcome == outcome) return entry.text;
  }
  return RUN_OUTCOME_TEXTS[0].text;
}

std::vector<MessageText> AllMessageTexts() {
  std::vector<MessageText> texts;
  for (const MessageEntry& entry : MESSAGES) texts.push_back(entry.text);
  for (const RunOutcomeEntry& entry : RUN_OUTCOME_TEXTS) texts.push_back(entry.text);
  return texts;
}

std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        (pattern[i + 1] == 's' || pattern[i + 1] == 'd') && next != args.end()) {
      out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace quillet::cli
