// A file run onto itself: the file is replaced only by a whole, different
// result; failures and cancels leave it byte for byte as it was, with no
// temporary file beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "faulty_file_system.h"
#include "quillet/file_run.h"
#include "temp_dir.h"
#include "test_options.h"

namespace quillet {
namespace {

using testing::Faults;
using testing::FaultyFileSystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

using quillet::testing::GBK;

// Each line is "line k keep" with CR LF, about 669 KB in all. Every line contains "keep", so a
// filter on that word keeps all of them.
std::string Source() {
  std::string source;
  for (int k = 0; k < 40000; ++k) source += "line " + std::to_string(k) + " keep\r\n";
  return source;
}

// Counts every entry, file or folder, so a temporary file or backup left behind raises the count.
size_t EntriesIn(const std::string& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

class CancelAt : public RunObserver {
 public:
  explicit CancelAt(uint64_t bytes) : bytes_(bytes) {}
  // With bytes 1, any report of one or more bytes done returns false; with UINT64_MAX, it never
  // does. The "cancelled" case expects that false to end the run as Cancelled.
  bool OnProgress(uint64_t done, int64_t) override { return done < bytes_; }

 private:
  uint64_t bytes_;
};

TEST(InPlaceRun, ReplacesTheFileKeepingItsModeAndABackupWhenAsked) {
  // An empty name means RunFileInPlace gets an empty backup path, so no backup is asked for.
  for (const std::string backup : {"", "f.txt.bak"}) {
    SCOPED_TRACE("backup " + backup);
    TempDir dir;
    const std::string source = Source();
    WriteBytes(dir.File("f.txt"), source);
    ::chmod(dir.File("f.txt").c_str(), 0640);
    LineOptions options;
    options.add = {true, "> ", ""};
    const InPlaceRun run = RunFileInPlace(dir.File("f.txt"), backup.empty() ? "" : dir.File(backup),
                                          options, GBK);
    EXPECT_EQ(run.result.outcome, RunOutcome::Success);
    EXPECT_FALSE(run.unchanged);
    EXPECT_EQ(ReadBytes(dir.File("f.txt")).substr(0, 15), "> line 0 keep\r\n");
    struct stat info;
    ASSERT_EQ(::stat(dir.File("f.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (!backup.empty()) {
      EXPECT_EQ(ReadBytes(dir.File(backup)), source);
    }
    EXPECT_EQ(EntriesIn(dir.path()), backup.empty() ? 1u : 2u) << "no temporary file left";
  }
}

TEST(InPlaceRun, AResultEqualToTheFileLeavesTheFileItself) {
  TempDir dir;
  WriteBytes(dir.File("f.txt"), Source());
  struct stat before, after;
  ASSERT_EQ(::stat(dir.File("f.txt").c_str(), &before), 0);
  LineOptions options;
  // The filter keeps every line and no edit is on, so the result equals the file and the run must
  // report it unchanged.
  options.filter = {true, {"keep"}};
  const InPlaceRun run = RunFileInPlace(dir.File("f.txt"), dir.File("f.txt.bak"), options, GBK);
  EXPECT_EQ(run.result.outcome, RunOutcome::Success);
  EXPECT_TRUE(run.unchanged);
  ASSERT_EQ(::stat(dir.File("f.txt").c_str(), &after), 0);
  // The same inode shows the original file was left in place, not replaced by an equal copy.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
  EXPECT_EQ(EntriesIn(dir.path()), 1u) << "no backup of an unchanged file, no temporary file";

  // One byte more in the result than in the file is a change.
  options.filter.on = false;
  // The tail "b" turns "a\r\n" (3 bytes) into "ab\r\n" (4 bytes).
  options.add = {true, "", "b"};
  WriteBytes(dir.File("h.txt"), "a\r\n");
  const InPlaceRun longer = RunFileInPlace(dir.File("h.txt"), "", options, GBK);
  EXPECT_FALSE(longer.unchanged);
  EXPECT_EQ(ReadBytes(dir.File("h.txt")), "ab\r\n");
}

TEST(InPlaceRun, FailuresAndCancelsLeaveTheFileAsItWas) {
  const std::string source = Source();
  LineOptions options;
  options.replace = {true, "keep", "kept"};
  // The Faults fields are given in declaration order: readErrorAfter, writeErrorAfter, closeFails,
  // scratchCannotBeMade, scratchWriteErrorAfter, afterRead. A cancelAt of UINT64_MAX never
  // cancels. Only the last case overrides backup, pointing it into a folder that does not exist.
  const struct {
    const char* name;
    Faults faults;
    uint64_t cancelAt;
    RunOutcome outcome;
    const char* backup = "f.txt.bak";
  } cases[] = {
      {"write fails at once", {std::nullopt, 0, false, false, std::nullopt, {}}, UINT64_MAX, RunOutcome::SaveWriteError},
      {"disk full halfway", {std::nullopt, source.size() / 2, false, false, std::nullopt, {}}, UINT64_MAX,
       RunOutcome::SaveWriteError},
      {"close fails", {std::nullopt, std::nullopt, true, false, std::nullopt, {}}, UINT64_MAX, RunOutcome::SaveWriteError},
      {"read fails", {100000, std::nullopt, false, false, std::nullopt, {}}, UINT64_MAX, RunOutcome::SourceReadError},
      {"cancelled", {}, 1, RunOutcome::Cancelled},
      {"backup cannot be made", {}, UINT64_MAX, RunOutcome::SaveWriteError, "no/such/f.txt.bak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir.File("f.txt"), source);
    FaultyFileSystem files(c.faults);
    CancelAt observer(c.cancelAt);
    const InPlaceRun run =
        RunFileInPlace(dir.File("f.txt"), dir.File(c.backup), options, GBK, files, &observer);
    EXPECT_EQ(run.result.outcome, c.outcome);
    EXPECT_EQ(ReadBytes(dir.File("f.txt")), source);
    // One entry means only f.txt is there: no backup was kept after the failure and no temporary
    // file is left.
    EXPECT_EQ(EntriesIn(dir.path()), 1u) << "no temporary file and no backup left";
  }
}

}  // namespace
}  // namespace quillet
