/*
 * Turns a dialog run into what the user sees. RunDialogModification trims the pasted paths,
 * refuses any that are too short and hands the rest to RunFileToFile. MakeRunReport maps the
 * outcome to a title and a first line, and ReportOfRun adds the file, the system's reason or the
 * Ctrl-Z note from the result's fields. SourceCodePage reads the same trimmed source path to pick
 * the code page that the run and LineOptionsOf then use.
 */
#include "dialog_run.h"

#include <string_view>

#include "pasted_path.h"
#include "quillet/file_run.h"
#include "quillet/text_encoding.h"

namespace quillet {
namespace {

// Counted by the PathLength function when one is given: a path of 2 bytes is refused, one of 3
// bytes goes on to the run.
constexpr size_t SHORTEST_PATH_BYTES = 3;

// Several outcomes share a text: BadPattern, LineTooLong and SourceNotDecodable all get the
// read-error text, and only the Success text holds a %d placeholder.
std::string_view MessageOf(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::Success: return "查找结束\r\n共发现%d条";
    case RunOutcome::SourcePathInvalid: return "TXT源文件有误";
    case RunOutcome::SavePathInvalid: return "保存文件目录有误";
    case RunOutcome::SameFile: return "TXT源文件和保存文件不可以相同";
    case RunOutcome::SourceMissing: return "TXT源文件不存在";
    case RunOutcome::SourceReadError: return "TXT源文件读取错误";
    case RunOutcome::SaveWriteError: return "保存文件写文件错误";
    case RunOutcome::Cancelled: return "已取消，保存文件未改动";
    case RunOutcome::OutOfMemory: return "内存不足";
    case RunOutcome::SourceNotDecodable: return "TXT源文件读取错误";
    case RunOutcome::SaveNotEncodable: return "保存文件写文件错误";
    // The dialog's options hold no regular expression nor glossary.
    case RunOutcome::BadPattern:
    case RunOutcome::LineTooLong: return "TXT源文件读取错误";
  }
  // Reached only for a value that no case names; the report then has an empty message.
  return {};
}

}  // namespace

RunReport MakeRunReport(RunOutcome outcome, int64_t linesWritten) {
  RunReport report;
  report.outcome = outcome;
  report.linesWritten = linesWritten;
  report.message = MessageOf(outcome);
  if (outcome == RunOutcome::Success) {
    // Only the success text holds "%d", so find always hits here: 42 lines give "...共发现42条".
    report.message.replace(report.message.find("%d"), 2, std::to_string(linesWritten));
    report.title = "成功";
  } else if (outcome == RunOutcome::Cancelled) {
    report.title = "提示";  // the user's own choice, not a failure
  } else {
    report.title = "错误";
  }
  return report;
}

RunReport ReportOfRun(const RunResult& result, const ModifySettings& settings,
                      const SystemErrorText& errorText) {
  // The outcome's own line stays first; each block below appends further lines, each starting with
  // CR LF.
  RunReport report = MakeRunReport(result.outcome, result.linesWritten);
  if (result.outcome == RunOutcome::SourceNotDecodable) {
    report.message += "\r\n文件: " + ui::PathAsPasted(settings.sourcePath) + "\r\n原因: 偏移 " +
                      std::to_string(result.undecodableOffset) + " 处不是有效的 UTF-16 字符";
  }
  if (result.outcome == RunOutcome::SaveNotEncodable) {
    report.message += "\r\n文件: " + ui::PathAsPasted(settings.savePath) + "\r\n原因: 源文件第 " +
                      std::to_string(result.unencodableLine) + " 行含有保存文件的编码无法表示的字符";
  }
  const bool fileFailed = result.outcome == RunOutcome::SourceReadError ||
                          result.outcome == RunOutcome::SaveWriteError;
  // A failure whose file is RunFile::None keeps the message at its first line.
  if (fileFailed && result.failedFile != RunFile::None) {
    const std::string& path =
        result.failedFile == RunFile::Source ? settings.sourcePath : settings.savePath;
    report.message += "\r\n文件: " + ui::PathAsPasted(path);
    if (result.systemError != 0) {
      // An empty errorText function and an empty answer both fall back to the number, so error 5
      // becomes "错误 5".
      std::string reason = errorText ? errorText(result.systemError) : std::string();
      if (reason.empty()) reason = "错误 " + std::to_string(result.systemError);
      report.message += "\r\n原因: " + reason;
    }
  }
  // A negative offset means no Ctrl-Z byte was met; a Ctrl-Z that is the last byte has nothing
  // after it and adds no line.
  if (result.outcome == RunOutcome::Success && result.ctrlZOffset >= 0 &&
      result.bytesAfterCtrlZ > 0) {
    report.message += "\r\n数据在偏移 " + std::to_string(result.ctrlZOffset) +
                      " 处的 Ctrl-Z 字节结束，其后 " + std::to_string(result.bytesAfterCtrlZ) +
                      " 个字节未读取";
  }
  return report;
}

CodePage SourceCodePage(const ModifySettings& settings, const CodePage& ansiCodePage,
                        FileSystem& fileSystem) {
  // Detection reads the trimmed path, the same file the run opens; only the code page of the
  // result is kept.
  return DetectFileEncoding(ui::PathAsPasted(settings.sourcePath), fileSystem, ansiCodePage,
                            EncodingGuess::MarkOrUtf8)
      .codePage;
}

RunResult RunDialogModification(const ModifySettings& settings, const CodePage& codePage,
                                FileSystem& fileSystem, RunObserver* observer,
                                const PathLength& pathLength) {
  auto length = [&pathLength](const std::string& path) {
    // Without a PathLength the check counts the path's own UTF-8 bytes.
    return pathLength ? pathLength(path) : path.size();
  };
  // Trimmed before the length check, so "  ab  " counts as 2 bytes and is refused.
  const std::string sourcePath = ui::PathAsPasted(settings.sourcePath);
  const std::string savePath = ui::PathAsPasted(settings.savePath);
  RunResult refused;
  // The source is checked first: when both paths are short the outcome is SourcePathInvalid.
  if (length(sourcePath) < SHORTEST_PATH_BYTES) {
    refused.outcome = RunOutcome::SourcePathInvalid;
    return refused;
  }
  if (length(savePath) < SHORTEST_PATH_BYTES) {
    refused.outcome = RunOutcome::SavePathInvalid;
    return refused;
  }
  // One file at a time: its parts get every thread.
  return RunFileToFile(sourcePath, savePath, LineOptionsOf(settings, codePage), codePage,
                       fileSystem, observer, ShareThreads(0, 1).parts);
}

RunReport RunModification(const ModifySettings& settings, const CodePage& codePage,
                          FileSystem& fileSystem, RunObserver* observer,
                          const PathLength& pathLength) {
  const RunResult result =
      RunDialogModification(settings, codePage, fileSystem, observer, pathLength);
  // Only the outcome and the line count reach the report; the failed file, system error and
  // offsets of the result are left out.
  return MakeRunReport(result.outcome, result.linesWritten);
}

}  // namespace quillet
