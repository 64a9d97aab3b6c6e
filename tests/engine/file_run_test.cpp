// The source checks and the sharing of threads that every front end asks the
// file run for.
#include "quillet/file_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "run/thread_share.h"
#include "temp_dir.h"

namespace quillet {
namespace {

// Each row names a path, the kind of source asked for, and the outcome expected. The system error
// field has three uses: 0 asks for `systemError` to be 0, a positive value asks for that exact
// errno, and -1 asks only for some nonzero error. The file `in.txt` is written first so that the
// regular-file rows have something to open.
TEST(OpenSource, ChecksThatTheSourceIsThereAndOpensAsItsKindAllows) {
  testing::TempDir dir;
  testing::WriteBytes(dir.File("in.txt"), "a\r\n");
  const struct {
    const char* name;
    std::string path;
    SourceKind kind;
    RunOutcome outcome;
    SystemError error;
  } cases[] = {
      {"a regular file", dir.File("in.txt"), SourceKind::RegularFile, RunOutcome::Success, 0},
      {"a regular file as a stream", dir.File("in.txt"), SourceKind::Stream, RunOutcome::Success, 0},
      {"nothing there", dir.File("missing.txt"), SourceKind::Stream, RunOutcome::SourceMissing, 0},
      {"a folder", dir.path(), SourceKind::Stream, RunOutcome::SourceReadError, EISDIR},
      {"a device where only files do", "/dev/null", SourceKind::RegularFile,
       RunOutcome::SourceReadError, -1},
      {"a device as a stream", "/dev/null", SourceKind::Stream, RunOutcome::Success, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The real file system is used, so the folder row really meets `EISDIR` and `/dev/null` is a
    // real device.
    const OpenedSource opened = OpenSource(c.path, NativeFileSystem(), c.kind);
    EXPECT_EQ(opened.failure.outcome, c.outcome);
    // An input file is handed back exactly when the outcome is `Success`; each failing row must
    // leave it null.
    EXPECT_EQ(opened.input.file != nullptr, c.outcome == RunOutcome::Success);
    // A successful open carries no failure details, so only failing rows go on to check
    // `failedFile` and `systemError`.
    if (c.outcome == RunOutcome::Success) continue;
    EXPECT_EQ(opened.failure.failedFile, RunFile::Source);
    // The "nothing there" row has error 0, so a missing source must be reported with `systemError`
    // 0, unlike a folder or a device.
    if (c.error >= 0) {
      EXPECT_EQ(opened.failure.systemError, c.error);
    } else {
      EXPECT_NE(opened.failure.systemError, 0);
    }
  }
}

// Every row fits `filesAtOnce = min(files, threads)` with a floor of 1, and `parts = threads /
// filesAtOnce`. For 5 threads and 2 files, 5 / 2 gives 2 parts each, and the fifth thread goes to
// no part. For 4 threads and 0 files, one file at a time still gets all 4 threads. For 4 threads
// and 9 files, 4 files run at once with 1 part each.
TEST(ShareThreads, FilesAtOnceUpToTheThreadsAndTheRestToEachFilesParts) {
  const struct {
    unsigned threads;
    size_t files;
    unsigned inAll;
    size_t filesAtOnce;
    unsigned parts;
  } cases[] = {
      {4, 1, 4, 1, 4}, {4, 2, 4, 2, 2}, {5, 2, 5, 2, 2}, {4, 3, 4, 3, 1},
      {4, 9, 4, 4, 1}, {1, 9, 1, 1, 1}, {4, 0, 4, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.files) + " files");
    // A number given is used as it is, however busy the processors are.
    for (const ProcessorCount now : {ProcessorCount{8, 8}, ProcessorCount{2, 0}}) {
      // Each row is run once on a busy and once on a quiet `ProcessorCount` (processors, idle),
      // and the expected share is the same both times.
      const ThreadShare share = ShareThreadsOn(c.threads, c.files, now);
      EXPECT_EQ(share.threads, c.inAll);
      EXPECT_EQ(share.filesAtOnce, c.filesAtOnce);
      EXPECT_EQ(share.parts.threads, c.parts);
    }
    // `ShareThreads` reads the live machine, yet with a thread count given its parts must match
    // the table too.
    const ThreadShare share = ShareThreads(c.threads, c.files);
    EXPECT_EQ(share.parts.threads, c.parts);
  }
}

// A thread count of 0 uses every processor in all, with `filesAtOnce` capped by the processor
// count. Parts come from the idle processors divided among the files at once, with a floor of 1.
// For 8 processors, 1 idle and 3 files: 1 / 3 gives 0, which is raised to 1.
TEST(ShareThreads, WithNoNumberGivenAFilesPartsRunOnlyOnTheIdleProcessors) {
  const struct {
    unsigned processors, idle;
    size_t files;
    unsigned inAll;
    size_t filesAtOnce;
    unsigned parts;
  } cases[] = {
      {4, 4, 1, 4, 1, 4},  // a quiet machine: every processor
      {4, 3, 1, 4, 1, 3},  // one busy elsewhere
      {2, 0, 1, 2, 1, 1},  // all busy: one run, no parts
      {2, 1, 1, 2, 1, 1},
      {8, 4, 2, 8, 2, 2},  // the idle ones shared by the files at once
      {8, 1, 3, 8, 3, 1},  // files still run at once on busy processors
      {4, 4, 9, 4, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.processors) + " processors, " + std::to_string(c.idle) +
                 " idle, " + std::to_string(c.files) + " files");
    const ThreadShare share = ShareThreadsOn(0, c.files, ProcessorCount{c.processors, c.idle});
    EXPECT_EQ(share.threads, c.inAll);
    EXPECT_EQ(share.filesAtOnce, c.filesAtOnce);
    EXPECT_EQ(share.parts.threads, c.parts);
  }
}

TEST(ProcessorsNow, CountsEveryProcessorAndTheIdleOnesAmongThem) {
  const ProcessorCount now = ProcessorsNow();
  // `hardware_concurrency` may return 0 when it cannot tell, so the count is held to at least 1.
  EXPECT_EQ(now.processors, std::max(std::thread::hardware_concurrency(), 1u));
  EXPECT_LE(now.idle, now.processors);
  // The idle count changes while the test runs, so for one file with no number given only the
  // bounds of its parts are checked.
  const ThreadShare share = ShareThreads(0, 1);
  EXPECT_EQ(share.threads, now.processors);
  EXPECT_GE(share.parts.threads, 1u);
  EXPECT_LE(share.parts.threads, now.processors);

  const struct {
    unsigned processors, othersRunnable, idle;
  } cases[] = {{4, 0, 4}, {4, 1, 3}, {4, 4, 0}, {2, 9, 0}, {1, 0, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(IdleProcessors(c.processors, c.othersRunnable), c.idle)
        << c.processors << " processors, " << c.othersRunnable << " others runnable";
  }
}

}  // namespace
}  // namespace quillet
