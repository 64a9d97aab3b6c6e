// Faults injected through the file layer while a run reads and writes real
// files: each ends with the right report, the source is never touched, and
// no failure is reported as success.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "quillet/code_page.h"
#include "faulty_file_system.h"
#include "run_expectations.h"
#include "dialog_run.h"
#include "temp_dir.h"
#include "test_options.h"

namespace quillet::testing {
namespace {

// About 3 MB, many read-ahead blocks and writer buffers, more than 2 MiB:
// CR LF and lone LF lines of varying length, GBK text, a CR that is data.
constexpr uint64_t MIB = 1 << 20;

std::string MakeSource() {
  std::string source;
  for (int i = 0; source.size() < 3'000'000; ++i) {
    source += "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 37), 'x');
    source += i % 5 == 0 ? "\n" : i % 7 == 0 ? " \xD6\xD0\xCE\xC4\r\r\n" : "\r\n";
  }
  return source;
}

// Written to the save path before every run; a failed run must leave exactly these bytes in place.
const std::string OLD_SAVE = "the save file of an earlier run\r\n";

class FaultInjection : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.sourcePath = dir.File("source.txt");
    settings.savePath = dir.File("save.txt");
    WriteBytes(settings.sourcePath, source);
    WriteBytes(settings.savePath, OLD_SAVE);
  }

  RunReport Run(FaultyFileSystem& files) {
    return RunModification(settings, quillet::testing::GBK, files);
  }

  TempDir dir;
  const std::string source = MakeSource();
  // Members are initialised in declaration order, so source is built before expected uses it.
  // expected is what a successful run with these settings saves; tests use its size as the write
  // limit.
  const std::string expected = WrittenBack(source);
  ModifySettings settings;
};

TEST_F(FaultInjection, AReadErrorEndsTheRunWithTheReadMessage) {
  // The offsets are the first read, mid-block, both sides of the 1 MiB boundary, just past 2 MiB,
  // the last byte, and exactly the source size. That last value fails the read that follows the
  // final byte, so even a run that got every byte must report a read error.
  for (uint64_t after : {uint64_t{0}, uint64_t{1}, uint64_t{5'000}, MIB - 1, MIB, 2 * MIB + 1,
                         uint64_t{source.size() - 1}, uint64_t{source.size()}}) {
    SCOPED_TRACE("read error after " + std::to_string(after) + " bytes");
    Faults faults;
    faults.readErrorAfter = after;
    FaultyFileSystem files(faults);
    const RunReport report = Run(files);

    ExpectFailure(report, RunOutcome::SourceReadError);
    // The expected count is the number of lines in CompleteLines of the first `after` bytes. For
    // example, after = 0 gives an empty view, so 0 lines are written.
    const std::string_view delivered = CompleteLines(std::string_view(source).substr(0, after));
    EXPECT_EQ(report.linesWritten, static_cast<int64_t>(CountLines(delivered)));
    EXPECT_EQ(ReadBytes(settings.savePath), OLD_SAVE) << "a failed run leaves the save file as it was";
    // FaultyInputFile counts every Read made after one has failed; zero means the run stopped
    // reading at its first error.
    EXPECT_EQ(files.log().readsAfterError, 0);
    EXPECT_EQ(ReadBytes(settings.sourcePath), source);
  }
}

TEST_F(FaultInjection, AWriteErrorEndsTheRunWithTheWriteMessage) {
  for (uint64_t after : {uint64_t{0}, uint64_t{1}, uint64_t{1'000}, MIB - 1, MIB, MIB + 1,
                         2 * MIB + 12'345, uint64_t{expected.size() - 1}}) {
    SCOPED_TRACE("write error after " + std::to_string(after) + " bytes");
    Faults faults;
    faults.writeErrorAfter = after;
    FaultyFileSystem files(faults);
    const RunReport report = Run(files);

    ExpectFailure(report, RunOutcome::SaveWriteError);
    EXPECT_EQ(ReadBytes(settings.savePath), OLD_SAVE) << "a failed run leaves the save file as it was";
    EXPECT_EQ(ReadBytes(settings.sourcePath), source);
  }
}

TEST_F(FaultInjection, ASaveFileThatTakesExactlyTheOutputIsNoFailure) {
  Faults faults;
  // With the limit equal to the output size, the room never falls below a write's size, so every
  // write is accepted whole.
  faults.writeErrorAfter = expected.size();
  FaultyFileSystem files(faults);
  ExpectSuccess(Run(files), CountLines(source));
  EXPECT_EQ(ReadBytes(settings.savePath), expected);
}

TEST_F(FaultInjection, AFailedCloseOfTheSaveFileIsAWriteError) {
  Faults faults;
  // FaultySaveFile closes the real file and then still reports EIO.
  faults.closeFails = true;
  FaultyFileSystem files(faults);
  ExpectFailure(Run(files), RunOutcome::SaveWriteError);
  EXPECT_EQ(ReadBytes(settings.sourcePath), source);
}

TEST_F(FaultInjection, ReadAndWriteFailingTogetherAreNoSuccess) {
  Faults faults;
  faults.readErrorAfter = 100'000;
  // Both limits and the close fault are set together. The test only demands a failed outcome with
  // the error title, whichever fault the run meets first.
  faults.writeErrorAfter = 50'000;
  faults.closeFails = true;
  FaultyFileSystem files(faults);
  const RunReport report = Run(files);
  EXPECT_NE(report.outcome, RunOutcome::Success);
  EXPECT_EQ(report.title, "错误");
  EXPECT_EQ(ReadBytes(settings.sourcePath), source);
}

TEST_F(FaultInjection, LinesAppendedDuringTheRunAreReadToTheNewEnd) {
  const std::string appended = "appended 1\r\nappended 2\nlast without end";
  bool grown = false;
  Faults faults;
  // The grown flag makes the hook append only once, after the first successful read. The appended
  // text ends in a line without a line end.
  faults.afterRead = [&](uint64_t) {
    if (grown) return;
    grown = true;
    std::ofstream(settings.sourcePath, std::ios::binary | std::ios::app) << appended;
  };
  FaultyFileSystem files(faults);
  const RunReport report = Run(files);

  ASSERT_TRUE(grown);
  ExpectSuccess(report, CountLines(source + appended));
  EXPECT_EQ(ReadBytes(settings.savePath), WrittenBack(source + appended));
  EXPECT_EQ(ReadBytes(settings.sourcePath), source + appended);
}

TEST_F(FaultInjection, ASourceCutShortDuringTheRunIsAReadError) {
  for (off_t cutTo : {off_t{0}, off_t{1'000}, off_t{280'000}, off_t{2'000'000}}) {
    SCOPED_TRACE("source cut to " + std::to_string(cutTo) + " bytes after the first read");
    // Each case starts from the full source again, because the previous case truncated it and
    // SetUp runs only once per test.
    WriteBytes(settings.sourcePath, source);
    bool cut = false;
    Faults faults;
    faults.afterRead = [&](uint64_t) {
      if (cut) return;
      cut = true;
      // An ASSERT inside the lambda returns from the lambda only; it records a failure but the run
      // goes on.
      ASSERT_EQ(truncate(settings.sourcePath.c_str(), cutTo), 0);
    };
    FaultyFileSystem files(faults);
    const RunReport report = Run(files);

    ASSERT_TRUE(cut);
    // Less than the whole source was read: that is no success.
    ExpectFailure(report, RunOutcome::SourceReadError);
    EXPECT_EQ(ReadBytes(settings.savePath), OLD_SAVE);
    // The source stays at its cut length: the run neither restores nor writes it.
    EXPECT_EQ(ReadBytes(settings.sourcePath), source.substr(0, static_cast<size_t>(cutTo)));
  }
}

}  // namespace
}  // namespace quillet::testing
