// Faults while a line too long to hold in memory is run: the source failing
// or cut short between measuring the line and reading it again, scratch
// files that cannot be made or written. Each ends with its report, the old
// save file stays as it was, and the source is never touched.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <string>

#include "quillet/code_page.h"
#include "dialog_run.h"
#include "faulty_file_system.h"
#include "run/line_loop.h"
#include "quillet/run_core.h"
#include "run_expectations.h"
#include "temp_dir.h"
#include "test_options.h"

namespace quillet::testing {
namespace {

const std::string OLD_SAVE = "the save file of an earlier run\r\n";

// A short line, one line longer than the run holds in memory with a read
// block more (GBK text and a CR inside it), and a short line after it.
std::string MakeSource() {
  std::string source = "first\r\n";
  while (source.size() < LongLineSettings::DEFAULT_IN_MEMORY_BYTES + 2'500'000) {
    source += "\xD6\xD0\xCE\xC4 text\r";
  }
  return source + "\r\nlast\r\n";
}

class LongLineFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.sourcePath = dir.File("source.txt");
    settings.savePath = dir.File("save.txt");
    WriteBytes(settings.sourcePath, source);
    WriteBytes(settings.savePath, OLD_SAVE);
    // Two edits: the first hands the long line to the second through a
    // scratch file.
    settings.deleteEnabled = OPTION_ON;
    settings.deleteHeadCount = 1;
    settings.addEnabled = OPTION_ON;
    settings.addTail = "]";
  }

  RunReport Run(FaultyFileSystem& files) {
    return RunModification(settings, quillet::testing::GBK, files);
  }

  void ExpectNothingChanged() {
    EXPECT_EQ(ReadBytes(settings.savePath), OLD_SAVE) << "a failed run leaves the save file as it was";
    EXPECT_TRUE(ReadBytes(settings.sourcePath) == source) << "the source is never changed";
  }

  TempDir dir;
  const std::string source = MakeSource();
  ModifySettings settings;
};

TEST_F(LongLineFaults, WithoutFaultsTheLongLineIsReadByPositionAndEdited) {
  FaultyFileSystem files(Faults{});
  ExpectSuccess(Run(files), 3);
  EXPECT_GT(files.log().positionedReads, 0u);
  EXPECT_EQ(files.log().scratchFilesMade, 1);
  const std::string saved = ReadBytes(settings.savePath);
  ASSERT_EQ(saved.size(), source.size() - 3 + 3);  // three bytes deleted, three added
  EXPECT_EQ(saved.substr(0, 13), "irst]\r\n\xD0\xCE\xC4 te");
  EXPECT_EQ(saved.substr(saved.size() - 12), "xt\r]\r\nast]\r\n");
  EXPECT_TRUE(saved.compare(7, source.size() - 17, source, 8, source.size() - 17) == 0);
}

TEST_F(LongLineFaults, AReadErrorInsideTheLongLineIsAReadError) {
  for (uint64_t after : {uint64_t{100}, uint64_t{3'000'000}, uint64_t{source.size() - 9}}) {
    SCOPED_TRACE("read error after " + std::to_string(after) + " bytes");
    Faults faults;
    faults.readErrorAfter = after;
    FaultyFileSystem files(faults);
    ExpectFailure(Run(files), RunOutcome::SourceReadError);
    ExpectNothingChanged();
  }
}

// The line is measured in one pass and read again in the next: a source
// that has become shorter in between cannot give the line again.
TEST_F(LongLineFaults, ASourceCutShortAfterTheLongLineWasMeasuredIsAReadError) {
  bool cut = false;
  Faults faults;
  faults.afterRead = [&](uint64_t bytesRead) {
    if (cut || bytesRead < source.size()) return;
    cut = true;
    ASSERT_EQ(truncate(settings.sourcePath.c_str(), 1'000'000), 0);
  };
  FaultyFileSystem files(faults);
  ExpectFailure(Run(files), RunOutcome::SourceReadError);
  ASSERT_TRUE(cut);
  EXPECT_GT(files.log().positionedReads, 0u);
  EXPECT_EQ(ReadBytes(settings.savePath), OLD_SAVE);
}

TEST_F(LongLineFaults, AScratchFileThatCannotBeMadeIsAWriteError) {
  Faults faults;
  faults.scratchCannotBeMade = true;
  FaultyFileSystem files(faults);
  ExpectFailure(Run(files), RunOutcome::SaveWriteError);
  ExpectNothingChanged();

  // One edit alone needs no scratch file.
  settings.addEnabled = 0;
  ExpectSuccess(Run(files), 3);
}

TEST_F(LongLineFaults, AScratchFileThatFillsUpIsAWriteError) {
  for (uint64_t after : {uint64_t{0}, uint64_t{1'000'000}, uint64_t{source.size() - 100}}) {
    SCOPED_TRACE("scratch full after " + std::to_string(after) + " bytes");
    Faults faults;
    faults.scratchWriteErrorAfter = after;
    FaultyFileSystem files(faults);
    ExpectFailure(Run(files), RunOutcome::SaveWriteError);
    ExpectNothingChanged();
  }
}

// One line of `size` bytes of 'a' and an LF, made up as it is read; it
// reads by position too, as a regular file does.
class OneLongLine : public InputFile {
 public:
  explicit OneLongLine(uint64_t size) : size_(size) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    const std::ptrdiff_t got = ReadAt(position_, buffer, size);
    position_ += static_cast<uint64_t>(got);
    return got;
  }
  bool CanReadAt() const override { return true; }
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
    if (offset >= size_ + 1) return 0;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(size, size_ + 1 - offset));
    std::memset(buffer, 'a', n);
    if (offset + n == size_ + 1) buffer[n - 1] = '\n';
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  uint64_t size_;
  uint64_t position_ = 0;
};

class CountingOutput : public OutputFile {
 public:
  bool Write(const char*, size_t size) override {
    written += size;
    return true;
  }
  bool Close() override { return true; }
  uint64_t written = 0;
};

// In a child process with 384 MiB of address space, a run over a line of
// 1 GiB: held whole in memory it cannot fit and ends as OutOfMemory, not as
// a crash; streamed, it succeeds. Address sanitizers need the address space
// for themselves, so there the test is skipped.
TEST(OutOfMemory, ARunThatDoesNotFitEndsWithItsOwnOutcome) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
#endif
#endif
  const auto runInChild = [](size_t inMemoryBytes) {
    const pid_t child = fork();
    if (child == 0) {
      const rlimit limit{384u << 20, 384u << 20};
      setrlimit(RLIMIT_AS, &limit);
      OneLongLine input(uint64_t{1} << 30);
      CountingOutput output;
      LongLineSettings longLines;
      longLines.inMemoryBytes = inMemoryBytes;
      LineOptions options;
      options.add = {true, "[", "]"};
      // An exception that leaves the run must not reach the test framework
      // in the child, which would go on running the tests there.
      try {
        const RunResult result =
            RunStreams(input, output, options, quillet::testing::GBK, nullptr, longLines);
        const bool rightSize = output.written == (uint64_t{1} << 30) + 4;
        _exit(result.outcome == RunOutcome::Success ? (rightSize ? 0 : 3)
              : result.outcome == RunOutcome::OutOfMemory ? 1 : 2);
      } catch (...) {
        _exit(4);
      }
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  };
  const int whole = runInChild(SIZE_MAX);
  ASSERT_TRUE(WIFEXITED(whole)) << "the run crashed: status " << whole;
  EXPECT_EQ(WEXITSTATUS(whole), 1) << "held whole, the line needs more memory than there is";
  const int streamed = runInChild(LongLineSettings::DEFAULT_IN_MEMORY_BYTES);
  ASSERT_TRUE(WIFEXITED(streamed)) << "the run crashed: status " << streamed;
  EXPECT_EQ(WEXITSTATUS(streamed), 0);
}

}  // namespace
}  // namespace quillet::testing
