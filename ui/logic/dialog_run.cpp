#include "dialog_run.h"

#include <string_view>

#include "quillet/file_run.h"

namespace quillet {
namespace {

constexpr size_t SHORTEST_PATH_BYTES = 3;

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
  }
  return {};
}

}  // namespace

RunReport MakeRunReport(RunOutcome outcome, int64_t linesWritten) {
  RunReport report;
  report.outcome = outcome;
  report.linesWritten = linesWritten;
  report.message = MessageOf(outcome);
  if (outcome == RunOutcome::Success) {
    report.message.replace(report.message.find("%d"), 2, std::to_string(linesWritten));
    report.title = "成功";
  } else if (outcome == RunOutcome::Cancelled) {
    report.title = "提示";  // the user's own choice, not a failure
  } else {
    report.title = "错误";
  }
  return report;
}

RunResult RunDialogModification(const ModifySettings& settings, const CodePage& codePage,
                                FileSystem& fileSystem, RunObserver* observer,
                                const PathLength& pathLength) {
  auto length = [&pathLength](const std::string& path) {
    return pathLength ? pathLength(path) : path.size();
  };
  RunResult refused;
  if (length(settings.sourcePath) < SHORTEST_PATH_BYTES) {
    refused.outcome = RunOutcome::SourcePathInvalid;
    return refused;
  }
  if (length(settings.savePath) < SHORTEST_PATH_BYTES) {
    refused.outcome = RunOutcome::SavePathInvalid;
    return refused;
  }
  // One file at a time: its parts get every thread.
  return RunFileToFile(settings.sourcePath, settings.savePath, LineOptionsOf(settings, codePage),
                       codePage, fileSystem, observer, ShareThreads(0, 1).parts);
}

RunReport RunModification(const ModifySettings& settings, const CodePage& codePage,
                          FileSystem& fileSystem, RunObserver* observer,
                          const PathLength& pathLength) {
  const RunResult result =
      RunDialogModification(settings, codePage, fileSystem, observer, pathLength);
  return MakeRunReport(result.outcome, result.linesWritten);
}

}  // namespace quillet
