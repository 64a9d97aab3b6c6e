/*
 * Checks the two paths in a fixed order (length, textual equality, the source's existence), opens
 * the source, refuses a save path whose file identity equals the source's, then runs the line loop
 * from the reader into a writer created here. MakeRunReport maps each outcome to its message and
 * title, and only the success text gets the count.
 */
#include "run_modification.h"

#include <string_view>

#include "line_loop.h"
#include "text_line_reader.h"
#include "text_line_writer.h"

namespace quillet {
namespace {

// A path of fewer bytes than this, such as a two-byte one, is refused as invalid before anything
// is opened.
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
  }
  // Reached only for a value the switch does not name, which leaves the message empty and gives
  // the error title.
  return {};
}

}  // namespace

RunReport MakeRunReport(RunOutcome outcome, int64_t linesWritten) {
  RunReport report;
  report.outcome = outcome;
  report.linesWritten = linesWritten;
  report.message = MessageOf(outcome);
  if (outcome == RunOutcome::Success) {
    // The success text holds one %d, replaced by the decimal count; for example, 12 lines puts 12
    // in its place.
    report.message.replace(report.message.find("%d"), 2, std::to_string(linesWritten));
    report.title = "成功";
  } else {
    report.title = "错误";
  }
  return report;
}

RunReport RunModification(const ModifySettings& settings, const CodePage& codePage,
                          FileSystem& fileSystem) {
  if (settings.sourcePath.size() < SHORTEST_PATH_BYTES) {
    return MakeRunReport(RunOutcome::SourcePathInvalid);
  }
  if (settings.savePath.size() < SHORTEST_PATH_BYTES) {
    return MakeRunReport(RunOutcome::SavePathInvalid);
  }
  // This catches only the same spelling; other spellings of the source are caught by identity once
  // the source is open.
  if (settings.savePath == settings.sourcePath) return MakeRunReport(RunOutcome::SameFile);
  if (!fileSystem.AnyEntryMatches(settings.sourcePath)) {
    return MakeRunReport(RunOutcome::SourceMissing);
  }

  TextLineReader reader(fileSystem);
  if (!reader.Open(settings.sourcePath)) return MakeRunReport(RunOutcome::SourceReadError);

  // Another spelling of the source (a link, another letter case, a relative
  // path) must be refused before creating the save file would empty it.
  FileIdentity saveIdentity;
  // When no identity is found for the save path, the comparison is skipped and Create goes ahead.
  if (fileSystem.IdentityOf(settings.savePath, saveIdentity) &&
      saveIdentity == reader.identity()) {
    return MakeRunReport(RunOutcome::SameFile);
  }

  // The save file is written on this thread: on a shared two-core machine a
  // writer thread (TextLineWriter::WriteThread::Own) made every job slower.
  TextLineWriter writer(fileSystem);
  if (!writer.Create(settings.savePath)) return MakeRunReport(RunOutcome::SaveWriteError);

  const int64_t linesWritten = RunLineLoop(reader, writer, settings, codePage);
  const bool saved = writer.Close();
  reader.Close();

  // A read failure is reported ahead of a failed close of the save file; both carry the lines
  // written so far.
  if (reader.Failed()) return MakeRunReport(RunOutcome::SourceReadError, linesWritten);
  if (!saved) return MakeRunReport(RunOutcome::SaveWriteError, linesWritten);
  return MakeRunReport(RunOutcome::Success, linesWritten);
}

}  // namespace quillet
