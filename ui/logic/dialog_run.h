// The dialog program's run: its path checks, the file-to-file run, and the
// report it shows in a message box.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "quillet/code_page.h"
#include "quillet/file_system.h"
#include "quillet/run_observer.h"
#include "quillet/run_result.h"
#include "modify_settings.h"

namespace quillet {

// The message box type of every report: one OK button, no icon (MB_OK).
constexpr unsigned REPORT_BOX_TYPE = 0;

// What the dialog shows for a run. The texts are UTF-8; the dialog converts
// them for display.
struct RunReport {
  RunOutcome outcome = RunOutcome::Success;
  int64_t linesWritten = 0;
  std::string message;
  std::string title;  // "成功", "错误", or "提示" for a cancelled run
  unsigned boxType = REPORT_BOX_TYPE;
};

// The report for an outcome; the success text carries the count of lines written.
RunReport MakeRunReport(RunOutcome outcome, int64_t linesWritten = 0);

// A path's length for the check of its length. The paths are in the file
// layer's form; the dialog on Windows counts the bytes the path takes in the
// ANSI code page. Empty: the path's own bytes.
using PathLength = std::function<size_t(const std::string& path)>;

// Refuses a source or save path shorter than 3 bytes (by `pathLength`), then
// runs RunFileToFile with the settings' paths and options.
RunResult RunDialogModification(const ModifySettings& settings, const CodePage& codePage,
                                FileSystem& fileSystem = NativeFileSystem(),
                                RunObserver* observer = nullptr,
                                const PathLength& pathLength = {});

// RunDialogModification and the report of its result.
RunReport RunModification(const ModifySettings& settings, const CodePage& codePage,
                          FileSystem& fileSystem = NativeFileSystem(),
                          RunObserver* observer = nullptr, const PathLength& pathLength = {});

}  // namespace quillet
