// The source checks and the sharing of threads that every front end asks the
// file run for.
#include "quillet/file_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "temp_dir.h"

namespace quillet {
namespace {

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
    const OpenedSource opened = OpenSource(c.path, NativeFileSystem(), c.kind);
    EXPECT_EQ(opened.failure.outcome, c.outcome);
    EXPECT_EQ(opened.input.file != nullptr, c.outcome == RunOutcome::Success);
    if (c.outcome == RunOutcome::Success) continue;
    EXPECT_EQ(opened.failure.failedFile, RunFile::Source);
    if (c.error >= 0) {
      EXPECT_EQ(opened.failure.systemError, c.error);
    } else {
      EXPECT_NE(opened.failure.systemError, 0);
    }
  }
}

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
    const ThreadShare share = ShareThreads(c.threads, c.files);
    EXPECT_EQ(share.threads, c.inAll);
    EXPECT_EQ(share.filesAtOnce, c.filesAtOnce);
    EXPECT_EQ(share.parts.threads, c.parts);
  }
  // No number given: one thread per processor, all of them to a single file.
  const unsigned processors = std::max(std::thread::hardware_concurrency(), 1u);
  EXPECT_EQ(ShareThreads(0, 1).threads, processors);
  EXPECT_EQ(ShareThreads(0, 1).parts.threads, processors);
}

}  // namespace
}  // namespace quillet
