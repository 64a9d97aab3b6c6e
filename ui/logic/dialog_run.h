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

// The system's own text (UTF-8, in the user's language) for an error of the file layer;
// empty when the system has none.
using SystemErrorText = std::function<std::string(SystemError error)>;

// The report of a whole result, as the dialog shows it. The message of MakeRunReport stays
// the first line. A source that could not be read or a save file that could not be written
// adds two lines: the file (as PathAsPasted gives the settings' path) and the system's
// reason ("错误 5" where `errorText` has none). A UTF-16 source that is not UTF-16 throughout
// reads as a source that could not be read, its reason the offset; a character that the save
// file's encoding lacks as a save file that could not be written, its reason the source line.
// A complete run whose data ended at a Ctrl-Z byte with bytes after it adds the line that
// says at which offset, and how many bytes were not read.
RunReport ReportOfRun(const RunResult& result, const ModifySettings& settings,
                      const SystemErrorText& errorText);

// The code page the dialog runs the source in, from the first 64 KiB of the file the pasted
// source path names (quillet/text_encoding.h): the encoding its byte-order mark names
// (UTF-8, UTF-16LE or UTF-16BE); without a mark UTF-8 for a start that is valid UTF-8 and
// holds a character of two bytes or more; otherwise `ansiCodePage`, which a source that
// cannot be read gets too (the run then reports why).
CodePage SourceCodePage(const ModifySettings& settings, const CodePage& ansiCodePage,
                        FileSystem& fileSystem = NativeFileSystem());

// A path's length for the check of its length. The paths are in the file
// layer's form; the dialog on Windows counts the bytes the path takes in the
// ANSI code page. Empty: the path's own bytes.
using PathLength = std::function<size_t(const std::string& path)>;

// Takes the paths as pasted (PathAsPasted), refuses a source or save path shorter than
// 3 bytes (by `pathLength`), then runs RunFileToFile with those paths and the options.
RunResult RunDialogModification(const ModifySettings& settings, const CodePage& codePage,
                                FileSystem& fileSystem = NativeFileSystem(),
                                RunObserver* observer = nullptr,
                                const PathLength& pathLength = {});

// RunDialogModification and the report of its outcome (MakeRunReport: the message alone;
// the dialog adds the details with ReportOfRun).
RunReport RunModification(const ModifySettings& settings, const CodePage& codePage,
                          FileSystem& fileSystem = NativeFileSystem(),
                          RunObserver* observer = nullptr, const PathLength& pathLength = {});

}  // namespace quillet
