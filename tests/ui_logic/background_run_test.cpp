// A run on a worker thread: its result comes back whole, a cancel from the
// window's thread stops it and leaves the save file as it was, and the thread
// is joined however the run ends.
#include "background_run.h"

#include <gtest/gtest.h>
#include <dirent.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dialog_run.h"
#include "quillet/file_system.h"
#include "temp_dir.h"
#include "test_options.h"

namespace quillet::ui {
namespace {

using quillet::testing::ReadBytes;
using quillet::testing::TempDir;
using quillet::testing::WriteBytes;

// A flag that one thread raises and another waits for.
class Signal {
 public:
  void Raise() {
    const std::lock_guard<std::mutex> lock(mutex_);
    raised_ = true;
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return raised_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool raised_ = false;
};

// Reports blocks until the observer says stop, as the engine's line loop does.
RunResult ReportUntilStopped(RunObserver& observer) {
  RunResult result;
  for (uint64_t done = 1;; ++done) {
    if (!observer.OnProgress(done, -1)) {
      result.outcome = RunOutcome::Cancelled;
      result.bytesRead = done;
      return result;
    }
    std::this_thread::yield();
  }
}

TEST(BackgroundRun, TheResultComesBackAndTheEndIsToldOnce) {
  int finishedCalls = 0;
  BackgroundRun run(
      [](RunObserver& observer) {
        observer.OnProgress(10, 10);
        RunResult result;
        result.linesWritten = 42;
        return result;
      },
      nullptr, [&] { ++finishedCalls; });
  const RunResult result = run.Wait();
  EXPECT_TRUE(run.finished());
  EXPECT_EQ(result.outcome, RunOutcome::Success);
  EXPECT_EQ(result.linesWritten, 42);
  EXPECT_EQ(finishedCalls, 1);
  EXPECT_EQ(run.progress().counts().bytesDone, 10u);
}

TEST(BackgroundRun, ACancelFromAnotherThreadStopsTheRun) {
  Signal reporting;
  BackgroundRun run(ReportUntilStopped, [&] { reporting.Raise(); }, nullptr);
  reporting.Wait();
  EXPECT_FALSE(run.finished());
  run.RequestCancel();
  const RunResult result = run.Wait();
  EXPECT_EQ(result.outcome, RunOutcome::Cancelled);
  EXPECT_TRUE(run.finished());
}

TEST(BackgroundRun, TheDestructorCancelsAndJoins) {
  Signal reporting;
  bool ended = false;
  {
    BackgroundRun run(ReportUntilStopped, [&] { reporting.Raise(); }, [&] { ended = true; });
    reporting.Wait();
  }
  EXPECT_TRUE(ended) << "the worker outlived its run object";
}

TEST(BackgroundRun, AFailureInsideTheRunIsReportedAsAFailedSave) {
  BackgroundRun run([](RunObserver&) -> RunResult { throw std::bad_alloc(); }, nullptr, nullptr);
  const RunResult result = run.Wait();
  EXPECT_EQ(result.outcome, RunOutcome::SaveWriteError);
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

// The dialog's run on a worker, cancelled from this thread after its first
// block: the old save file stays as it was and no temporary file is left.
TEST(BackgroundRun, ACancelledFileRunLeavesTheSaveFileAsItWas) {
  TempDir dir;
  ModifySettings settings;
  settings.sourcePath = dir.File("source.txt");
  settings.savePath = dir.File("save.txt");
  std::string source;
  while (source.size() < 8u << 20) source += "a line of the source, replaced\r\n";
  WriteBytes(settings.sourcePath, source);
  WriteBytes(settings.savePath, "old save");
  settings.replaceEnabled = OPTION_ON;
  settings.replaceFrom = "a";
  settings.replaceTo = "bb";

  const CodePage gbk = quillet::testing::GBK;
  Signal firstBlock;
  Signal cancelled;
  BackgroundRun run(
      [&](RunObserver& observer) {
        // Holds the run at its first block until the cancel has been asked for.
        struct HoldAtFirstBlock : RunObserver {
          RunObserver* inner;
          Signal* reached;
          Signal* release;
          bool held = false;
          bool OnProgress(uint64_t done, int64_t total) override {
            if (!held) {
              held = true;
              reached->Raise();
              release->Wait();
            }
            return inner->OnProgress(done, total);
          }
        } hold;
        hold.inner = &observer;
        hold.reached = &firstBlock;
        hold.release = &cancelled;
        return RunDialogModification(settings, gbk, NativeFileSystem(), &hold);
      },
      nullptr, nullptr);
  firstBlock.Wait();
  run.RequestCancel();
  cancelled.Raise();
  const RunResult result = run.Wait();
  EXPECT_EQ(result.outcome, RunOutcome::Cancelled);
  EXPECT_LT(result.bytesRead, source.size()) << "the run went on to the end";
  EXPECT_EQ(ReadBytes(settings.savePath), "old save");
  EXPECT_EQ(NamesIn(dir.path()).size(), 2u) << "a temporary file was left";
  EXPECT_EQ(MakeRunReport(result.outcome).message, "已取消，保存文件未改动");
}

}  // namespace
}  // namespace quillet::ui
