/*
 * Tests RunModification, which checks the source and save paths, reads the source under a code
 * page, applies the line options and writes the save file, and ReportOfRun, which turns a
 * RunResult into the text the dialog shows. Each report carries an outcome, a title, a message and
 * a box type. Every fixture test begins with a CR LF source in its own temporary folder.
 * Afterwards the test checks that the source bytes are unchanged. The path checks run in a fixed
 * order, and the first that fails ends the run before any save file is created.
 */
#include "dialog_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cerrno>
#include <unistd.h>

#include <string>

#include "temp_dir.h"
#include "test_options.h"

namespace quillet {
namespace {

using quillet::testing::Exists;
using quillet::testing::ReadBytes;
using quillet::testing::TempDir;
using quillet::testing::WriteBytes;

using quillet::testing::GBK;
// Four lines, the last without a line end, with a double-byte sequence on the third. A run with
// every option off must give these bytes back exactly and count 4.
const std::string SOURCE_BYTES = "one\r\ntwo\r\n\xBE\xAF\xB8\xE6 three\r\nfour";

// gtest builds a new fixture for each test, so each test gets a fresh TempDir and a source
// rewritten by SetUp.
class RunModificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.sourcePath = dir.File("source.txt");
    settings.savePath = dir.File("save.txt");
    WriteBytes(settings.sourcePath, SOURCE_BYTES);
  }

  // Leaves RunModification's remaining arguments at their defaults. Other tests pass the file
  // system, the observer and the path measure themselves.
  RunReport Run() { return RunModification(settings, GBK); }

  void ExpectSourceUntouched() { EXPECT_EQ(ReadBytes(settings.sourcePath), SOURCE_BYTES); }

  TempDir dir;
  ModifySettings settings;
};

// The cases are ordered so that each one passes every check before the one it fails. The checks
// come in this order: source length, save length, identical text, source existence, source
// readability, save writability. "both paths short" shows that the source is checked before the
// save.
TEST_F(RunModificationTest, ChecksFailInOrderWithTheirMessages) {
  const struct {
    const char* name;
    std::string source, save;
    RunOutcome outcome;
    const char* message;
  } cases[] = {
      {"both paths short", "ab", "cd", RunOutcome::SourcePathInvalid, "TXT源文件有误"},
      {"source short", "", "save.txt", RunOutcome::SourcePathInvalid, "TXT源文件有误"},
      {"save short", "SRC", "xy", RunOutcome::SavePathInvalid, "保存文件目录有误"},
      {"same text", "SRC", "SRC", RunOutcome::SameFile, "TXT源文件和保存文件不可以相同"},
      {"missing source", "MISSING", "SAVE", RunOutcome::SourceMissing, "TXT源文件不存在"},
      {"wildcard matching nothing", "DIR/*.nothing", "SAVE", RunOutcome::SourceMissing,
       "TXT源文件不存在"},
      {"folder as source", "DIR", "SAVE", RunOutcome::SourceReadError, "TXT源文件读取错误"},
      {"wildcard matching a file", "DIR/sour?e.*", "SAVE", RunOutcome::SourceReadError,
       "TXT源文件读取错误"},
      {"missing save folder", "SRC", "DIR/no/such/save.txt", RunOutcome::SaveWriteError,
       "保存文件写文件错误"},
      {"save is a folder", "SRC", "DIR", RunOutcome::SaveWriteError, "保存文件写文件错误"},
  };
  // Turns placeholders into real paths: SRC becomes the fixture source, SAVE becomes save.txt,
  // MISSING becomes a file that is never written, and a leading DIR becomes the temp folder. For
  // example, "DIR/sour?e.*" becomes "<folder>/sour?e.*", a wildcard that matches source.txt. Any
  // other text, such as "ab", is used as it stands.
  auto expand = [&](std::string path) {
    if (path == "SRC") return settings.sourcePath;
    if (path == "SAVE") return dir.File("save.txt");
    if (path == "MISSING") return dir.File("missing.txt");
    if (path.rfind("DIR", 0) == 0) return dir.path() + path.substr(3);
    return path;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, so that one case's paths never carry over into the next.
    ModifySettings s = settings;
    s.sourcePath = expand(c.source);
    s.savePath = expand(c.save);
    const RunReport report = RunModification(s, GBK);
    EXPECT_EQ(report.outcome, c.outcome);
    EXPECT_EQ(report.message, c.message);
    EXPECT_EQ(report.title, "错误");
    EXPECT_EQ(report.boxType, 0u) << "MB_OK: one OK button, no icon";
    // This holds even for cases whose save path is elsewhere, because SAVE and the fixture both
    // name this same file.
    EXPECT_FALSE(Exists(dir.File("save.txt"))) << "a failed check creates no save file";
    ExpectSourceUntouched();
  }
}

// Two-byte paths fail the length checks and three-byte ones pass. chdir lets the bare names "abc"
// and "def" resolve inside the temp folder.
TEST_F(RunModificationTest, AThreeBytePathPassesTheLengthChecks) {
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  WriteBytes(dir.File("abc"), "x\n");
  settings.sourcePath = "abc";
  settings.savePath = "def";
  const RunReport report = Run();
  EXPECT_EQ(report.outcome, RunOutcome::Success);
  // A line ending in LF alone is written with CR LF.
  EXPECT_EQ(ReadBytes(dir.File("def")), "x\r\n");
  ASSERT_EQ(chdir("/"), 0);
}

// The length check counts with the dialog's measure, not the paths' own bytes:
// on Windows the paths are UTF-8 and the measure their bytes in the ANSI code page.
TEST_F(RunModificationTest, TheLengthChecksCountWithTheGivenMeasure) {
  // Reports 2 for the source only. The refusal therefore comes from the measure, since
  // source.txt's full path is far longer than 2 bytes.
  const PathLength twoBytesForTheSource = [&](const std::string& path) -> size_t {
    return path == settings.sourcePath ? 2 : path.size();
  };
  EXPECT_EQ(RunModification(settings, GBK, NativeFileSystem(), nullptr, twoBytesForTheSource).message,
            "TXT源文件有误");
  // Gives 3 to the source so it passes, and 2 to the save so it fails.
  const PathLength twoBytesForTheSave = [&](const std::string& path) -> size_t {
    return path == settings.savePath ? 2 : 3;
  };
  EXPECT_EQ(RunModification(settings, GBK, NativeFileSystem(), nullptr, twoBytesForTheSave).message,
            "保存文件目录有误");
  EXPECT_FALSE(Exists(settings.savePath));

  // "中" is 3 bytes of UTF-8 and 2 of GBK: refused by the GBK measure only.
  settings.sourcePath = "\xE4\xB8\xAD";
  const PathLength gbkBytes = [](const std::string& path) -> size_t {
    return path == "\xE4\xB8\xAD" ? 2 : path.size();
  };
  EXPECT_EQ(RunModification(settings, GBK, NativeFileSystem(), nullptr, gbkBytes).outcome,
            RunOutcome::SourcePathInvalid);
  // With the default measure the same path counts 3 bytes. It passes the length check and fails
  // later, because no such file exists.
  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::SourceMissing);
}

// A cancelled run says so, and that the save file was left as it was.
TEST_F(RunModificationTest, ACancelledRunLeavesTheSaveFileAndSaysSo) {
  WriteBytes(settings.savePath, "old save");
  // Stops the run at its first progress report.
  struct StopAtOnce : RunObserver {
    bool OnProgress(uint64_t, int64_t) override { return false; }
  } stop;
  const RunReport report = RunModification(settings, GBK, NativeFileSystem(), &stop);
  EXPECT_EQ(report.outcome, RunOutcome::Cancelled);
  EXPECT_EQ(report.message, "已取消，保存文件未改动");
  EXPECT_EQ(report.title, "提示");
  EXPECT_EQ(report.boxType, 0u) << "MB_OK: one OK button, no icon";
  // The cancelled run left the save's earlier content in place.
  EXPECT_EQ(ReadBytes(settings.savePath), "old save");
  ExpectSourceUntouched();
}

TEST_F(RunModificationTest, EveryOptionOffCopiesTheLines) {
  const RunReport report = Run();
  EXPECT_EQ(report.outcome, RunOutcome::Success);
  EXPECT_EQ(report.title, "成功");
  // The message's two lines are joined by CR LF, and the count is the number of lines written.
  EXPECT_EQ(report.message, "查找结束\r\n共发现4条");
  EXPECT_EQ(report.linesWritten, 4);
  EXPECT_EQ(ReadBytes(settings.savePath), SOURCE_BYTES);
  ExpectSourceUntouched();
}

// Filter words are separated by ";;", and a line is kept when it contains one of them. "one" and
// "four" are dropped. The two lines left get "[" and "]" and are counted 2.
TEST_F(RunModificationTest, FilterDropsLinesBeforeTheyAreEditedOrCounted) {
  settings.filterEnabled = OPTION_ON;
  settings.filterWords = "\xBE\xAF\xB8\xE6;;two";
  settings.addEnabled = OPTION_ON;
  settings.addHead = "[";
  settings.addTail = "]";
  const RunReport report = Run();
  EXPECT_EQ(report.message, "查找结束\r\n共发现2条");
  EXPECT_EQ(ReadBytes(settings.savePath), "[two]\r\n[\xBE\xAF\xB8\xE6 three]\r\n");
}

// Even when no line passes the filter, the save file is rewritten, so its old content is gone.
TEST_F(RunModificationTest, NoMatchingLineGivesAnEmptySaveFileAndCountZero) {
  WriteBytes(settings.savePath, "old content");
  settings.filterEnabled = OPTION_ON;
  settings.filterWords = "absent";
  const RunReport report = Run();
  EXPECT_EQ(report.message, "查找结束\r\n共发现0条");
  EXPECT_EQ(ReadBytes(settings.savePath), "");
}

TEST_F(RunModificationTest, EmptySourceAndEmptiedLinesAreCounted) {
  WriteBytes(settings.sourcePath, "");
  EXPECT_EQ(Run().message, "查找结束\r\n共发现0条");
  EXPECT_EQ(ReadBytes(settings.savePath), "");

  // Deleting 100 leading characters empties both two-character lines. They still count 2, but
  // nothing is written, not even their CR LF.
  WriteBytes(settings.sourcePath, "ab\r\ncd\r\n");
  settings.deleteEnabled = OPTION_ON;
  settings.deleteHeadCount = 100;
  EXPECT_EQ(Run().message, "查找结束\r\n共发现2条");
  EXPECT_EQ(ReadBytes(settings.savePath), "");
}

TEST_F(RunModificationTest, TwelveLinesAreReportedAsTwelve) {
  std::string source;
  for (int i = 0; i < 12; ++i) source += "line\r\n";
  WriteBytes(settings.sourcePath, source);
  EXPECT_EQ(Run().message, "查找结束\r\n共发现12条");
}

// The filter "x;;b" keeps the 2500-character line and the line with a NUL, and drops "end". The
// explicit length 5 makes std::string keep the bytes after the NUL.
TEST_F(RunModificationTest, LongLinesAndNulBytesArriveWhole) {
  const std::string longLine(2500, 'x');
  const std::string source = longLine + "\r\n" + std::string("a\0b\r\n", 5) + "end";
  WriteBytes(settings.sourcePath, source);
  settings.addEnabled = OPTION_ON;
  settings.addHead = "<";
  settings.filterEnabled = OPTION_ON;
  settings.filterWords = "x;;b";
  const RunReport report = Run();
  EXPECT_EQ(report.message, "查找结束\r\n共发现2条");
  EXPECT_EQ(ReadBytes(settings.savePath), "<" + longLine + "\r\n" + std::string("<a\0b\r\n", 6));
}

// Each spelling names the source file itself, through a link or path syntax other than its own
// text. The run must answer SameFile and leave the source intact, so no save is opened over it.
TEST_F(RunModificationTest, OtherSpellingsOfTheSourceAreRefusedBeforeAnythingIsEmptied) {
  ASSERT_EQ(symlink(settings.sourcePath.c_str(), dir.File("symlink.txt").c_str()), 0);
  ASSERT_EQ(link(settings.sourcePath.c_str(), dir.File("hardlink.txt").c_str()), 0);
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
  const std::string spellings[] = {
      dir.File("symlink.txt"),
      dir.File("hardlink.txt"),
      dir.path() + "/./source.txt",
      dir.path() + "/sub/../source.txt",
      dir.path() + "//source.txt",
  };
  for (const std::string& save : spellings) {
    SCOPED_TRACE(save);
    settings.savePath = save;
    const RunReport report = Run();
    EXPECT_EQ(report.outcome, RunOutcome::SameFile);
    EXPECT_EQ(report.message, "TXT源文件和保存文件不可以相同");
    EXPECT_EQ(report.title, "错误");
    ExpectSourceUntouched();
  }
}

// The system's text for an error, as the dialog's FormatMessageW would give it.
std::string FakeErrorText(SystemError error) {
  // Any other code gives an empty text. ReportOfRun then shows the code as "错误 <n>", as the
  // ReportOfRun cases below check.
  return error == ENOSPC ? "磁盘已满。" : error == ENOENT ? "系统找不到指定的路径。" : "";
}

// What the dialog shows: the run and the whole report of its result.
RunReport DialogReport(const ModifySettings& settings) {
  // Passes the settings so that the report can name the failed file.
  return ReportOfRun(RunDialogModification(settings, GBK), settings, FakeErrorText);
}

TEST_F(RunModificationTest, AWriteFailureIsReportedWithTheFileAndTheReason) {
  // Writing to /dev/full fails with ENOSPC. The plain Run message stays one line, while
  // DialogReport adds the file and FakeErrorText's reason.
  settings.savePath = "/dev/full";
  EXPECT_EQ(Run().message, "保存文件写文件错误");
  const RunReport report = DialogReport(settings);
  EXPECT_EQ(report.outcome, RunOutcome::SaveWriteError);
  EXPECT_EQ(report.message, "保存文件写文件错误\r\n文件: /dev/full\r\n原因: 磁盘已满。");
  EXPECT_EQ(report.title, "错误");
  ExpectSourceUntouched();
}

TEST_F(RunModificationTest, PathsPastedInQuotesAndSpacesRun) {
  const std::string save = settings.savePath;
  // Surrounding quotes and whitespace are taken off before the paths are used. The save is then
  // found at the bare path.
  settings.sourcePath = "\"" + settings.sourcePath + "\"  ";
  settings.savePath = "\t \"" + save + "\"";
  const RunReport report = Run();
  EXPECT_EQ(report.message, "查找结束\r\n共发现4条");
  EXPECT_EQ(ReadBytes(save), SOURCE_BYTES);
}

// The file is named as the run used it: without the quotes and spaces of a pasted path.
TEST_F(RunModificationTest, AMissingSaveFolderIsNamedAsTheRunUsedIt) {
  // The file line shows the bare path, without the quotes and spaces.
  settings.savePath = " \"" + dir.File("no/such/save.txt") + "\" ";
  const RunReport report = DialogReport(settings);
  EXPECT_EQ(report.message, "保存文件写文件错误\r\n文件: " + dir.File("no/such/save.txt") +
                                "\r\n原因: 系统找不到指定的路径。");
}

// ReportOfRun is given hand-made RunResults. An error of 0 leaves out the reason line. A code with
// no system text is shown in decimal. Only read and write failures get the extra lines, so
// SourceMissing with error 2 keeps its single line. The quoted save path is named without its
// quotes.
TEST(ReportOfRunTest, AddsTheFileAndReasonOnlyToReadAndWriteFailures) {
  ModifySettings settings;
  settings.sourcePath = "C:\\in.txt";
  settings.savePath = "\"C:\\out.txt\"";
  const auto reason = [](SystemError error) {
    return error == 5 ? std::string("拒绝访问。") : std::string();
  };
  const struct {
    const char* name;
    RunOutcome outcome;
    RunFile file;
    SystemError error;
    const char* message;
  } cases[] = {
      {"save refused", RunOutcome::SaveWriteError, RunFile::Save, 5,
       "保存文件写文件错误\r\n文件: C:\\out.txt\r\n原因: 拒绝访问。"},
      {"source unreadable", RunOutcome::SourceReadError, RunFile::Source, 5,
       "TXT源文件读取错误\r\n文件: C:\\in.txt\r\n原因: 拒绝访问。"},
      {"no system text", RunOutcome::SaveWriteError, RunFile::Save, 1234,
       "保存文件写文件错误\r\n文件: C:\\out.txt\r\n原因: 错误 1234"},
      {"no error code", RunOutcome::SaveWriteError, RunFile::Save, 0,
       "保存文件写文件错误\r\n文件: C:\\out.txt"},
      {"the checks keep their one line", RunOutcome::SourceMissing, RunFile::Source, 2,
       "TXT源文件不存在"},
      {"same file", RunOutcome::SameFile, RunFile::None, 0, "TXT源文件和保存文件不可以相同"},
      {"cancelled", RunOutcome::Cancelled, RunFile::None, 0, "已取消，保存文件未改动"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult result;
    result.outcome = c.outcome;
    result.failedFile = c.file;
    result.systemError = c.error;
    EXPECT_EQ(ReportOfRun(result, settings, reason).message, c.message);
    // Among these outcomes, only Cancelled is titled "提示".
    EXPECT_EQ(ReportOfRun(result, settings, reason).title,
              c.outcome == RunOutcome::Cancelled ? "提示" : "错误");
  }
}

// A UTF-16 source that is not UTF-16 throughout reads as a source that could not be read, and
// a character the save's encoding lacks as a save that could not be written; the reason
// says where.
TEST(ReportOfRunTest, AnUndecodableSourceAndAnUnencodableSaveSayWhere) {
  ModifySettings settings;
  settings.sourcePath = "\"C:\\in.txt\" ";
  settings.savePath = "C:\\out.txt";
  // A reason of "not asked" appears in neither message. Both outcomes build their reason from the
  // offset or line number, not from this callback.
  const auto noReason = [](SystemError) { return std::string("not asked"); };
  RunResult undecodable;
  undecodable.outcome = RunOutcome::SourceNotDecodable;
  undecodable.undecodableOffset = 4097;
  const RunReport source = ReportOfRun(undecodable, settings, noReason);
  EXPECT_EQ(source.message, "TXT源文件读取错误\r\n文件: C:\\in.txt\r\n原因: 偏移 4097 处不是有效的 UTF-16 字符");
  EXPECT_EQ(source.title, "错误");
  RunResult unencodable;
  unencodable.outcome = RunOutcome::SaveNotEncodable;
  unencodable.unencodableLine = 12;
  const RunReport save = ReportOfRun(unencodable, settings, noReason);
  EXPECT_EQ(save.message,
            "保存文件写文件错误\r\n文件: C:\\out.txt\r\n原因: 源文件第 12 行含有保存文件的编码无法表示的字符");
  EXPECT_EQ(save.title, "错误");
}

TEST_F(RunModificationTest, DataThatEndsAtACtrlZSaysWhereAndHowMuchWasNotRead) {
  // Ctrl-Z is at offset 13, after "one\r\ntwo\r\nthr" (3+2+3+2+3 bytes). The 10 unread bytes are
  // "ee\r\nfour\r\n", so the Ctrl-Z itself is not counted. "thr" counts as a third line and is
  // written without a line end.
  WriteBytes(settings.sourcePath, "one\r\ntwo\r\nthr\x1A" "ee\r\nfour\r\n");
  EXPECT_EQ(Run().message, "查找结束\r\n共发现3条");
  const RunReport report = DialogReport(settings);
  EXPECT_EQ(report.outcome, RunOutcome::Success);
  EXPECT_EQ(report.title, "成功");
  EXPECT_EQ(report.message,
            "查找结束\r\n共发现3条\r\n数据在偏移 13 处的 Ctrl-Z 字节结束，其后 10 个字节未读取");
  EXPECT_EQ(ReadBytes(settings.savePath), "one\r\ntwo\r\nthr");

  // Nothing after the Ctrl-Z: nothing was left unread, and the report stays as it was.
  WriteBytes(settings.sourcePath, "one\r\n\x1A");
  // Here the Ctrl-Z is the last byte: 0 bytes follow, so no extra line is added to the report.
  EXPECT_EQ(DialogReport(settings).message, "查找结束\r\n共发现1条");
}

TEST(RunReport, CountsBeyondThirtyTwoBitsAreShownWhole) {
  // 3000000000 is above 2^31. The message shows it whole, and the static_assert keeps linesWritten
  // at 8 bytes.
  const RunReport report = MakeRunReport(RunOutcome::Success, 3000000000LL);
  EXPECT_EQ(report.message, "查找结束\r\n共发现3000000000条");
  static_assert(sizeof(report.linesWritten) == 8, "the line count must not wrap at 2^31");
}

}  // namespace
}  // namespace quillet
