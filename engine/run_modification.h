// One run from the source file to the save file, with its checks and report.
#pragma once

#include <cstdint>
#include <string>

#include "code_page.h"
#include "file_system.h"
#include "modify_settings.h"

namespace quillet {

// The message box type of every report: one OK button, no icon (MB_OK).
constexpr unsigned REPORT_BOX_TYPE = 0;

enum class RunOutcome {
  Success,
  SourcePathInvalid,   // "TXT源文件有误"
  SavePathInvalid,     // "保存文件目录有误"
  SameFile,            // "TXT源文件和保存文件不可以相同"
  SourceMissing,       // "TXT源文件不存在"
  SourceReadError,     // "TXT源文件读取错误"
  SaveWriteError,      // "保存文件写文件错误"
};

// The texts are the program's own, in UTF-8; front ends convert them for display.
struct RunReport {
  RunOutcome outcome = RunOutcome::Success;
  int64_t linesWritten = 0;
  std::string message;  // UTF-8
  std::string title;    // UTF-8: "成功" or "错误"
  unsigned boxType = REPORT_BOX_TYPE;
};

// Checks the paths in a fixed order, then reads the source once and writes
// every line that passes the filter, edited, to the save file. Never throws
// for file problems and never empties or writes the source.
// The report for an outcome; the success text carries the count of lines written.
RunReport MakeRunReport(RunOutcome outcome, int64_t linesWritten = 0);

RunReport RunModification(const ModifySettings& settings, const CodePage& codePage,
                          FileSystem& fileSystem = NativeFileSystem());

}  // namespace quillet
