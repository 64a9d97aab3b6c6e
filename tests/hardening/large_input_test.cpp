// Runs over more than 4 GiB: one through the engine with a source made up on
// the fly and a save file that checks every byte as it arrives, and one
// through the quillet program over a real file; and one line of a gibibyte
// through the program under a memory limit. All check that memory stays
// small whatever the size.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "quillet/code_page.h"
#include "quillet/file_system.h"
#include "edits/line_edit.h"
#include "memory_files.h"
#include "run_expectations.h"
#include "quillet/run_core.h"
#include "io/text_line_reader.h"
#include "io/text_line_writer.h"
#include "search/word_filter.h"
#include "test_options.h"

namespace quillet::testing {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t GIB = uint64_t{1} << 30;
constexpr uint64_t MEMORY_CEILING_KIB = 64 * 1024;

static_assert(sizeof(RunResult::linesWritten) == 8, "the count of written lines is 64-bit");

// About 1 MiB of lines of varying length: CR LF and lone LF line ends, a CR
// inside a line, GBK text. It ends with a line end, so repeated blocks are
// read and written back independently of each other.
std::string MakeBlock() {
  std::string block;
  for (int i = 0; block.size() < (1 << 20); ++i) {
    block += "record " + std::to_string(i) + std::string(static_cast<size_t>(i * 7 % 61), '.');
    if (i % 13 == 0) block += "\r\xD6\xD0\xCE\xC4";
    block += i % 11 == 0 ? "\n" : "\r\n";
  }
  return block;
}

uint64_t PeakMemoryKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6));
  }
  return UINT64_MAX;
}

// The block over and over, `total` bytes in all, in whatever pieces are asked for.
class RepeatedBlockInput : public InputFile {
 public:
  RepeatedBlockInput(const std::string& block, uint64_t total) : block_(block), total_(total) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    size_t done = 0;
    while (done < size && position_ < total_) {
      const size_t offset = static_cast<size_t>(position_ % block_.size());
      const size_t n = static_cast<size_t>(
          std::min<uint64_t>({size - done, block_.size() - offset, total_ - position_}));
      std::memcpy(buffer + done, block_.data() + offset, n);
      done += n;
      position_ += n;
    }
    return static_cast<std::ptrdiff_t>(done);
  }

 private:
  const std::string& block_;
  uint64_t total_;
  uint64_t position_ = 0;
};

// Compares every byte written with the expected output, which repeats
// `expectedBlock`, and keeps only the count and the first mismatch.
class CheckingOutput : public OutputFile {
 public:
  CheckingOutput(const std::string& expectedBlock, uint64_t& written, uint64_t& firstMismatch)
      : expected_(expectedBlock), written_(written), firstMismatch_(firstMismatch) {}
  bool Write(const char* data, size_t size) override {
    size_t done = 0;
    while (done < size) {
      const size_t offset = static_cast<size_t>(written_ % expected_.size());
      const size_t n = std::min(size - done, expected_.size() - offset);
      if (firstMismatch_ == UINT64_MAX && std::memcmp(data + done, expected_.data() + offset, n) != 0) {
        firstMismatch_ = written_;
      }
      done += n;
      written_ += n;
    }
    return true;
  }
  bool Close() override { return true; }

 private:
  const std::string& expected_;
  uint64_t& written_;
  uint64_t& firstMismatch_;
};

// What a run makes of one block on its own, through the same reader, filter,
// edits and writer in memory; a block repeated makes the same output repeated.
std::string OutputOfOneBlock(const ModifySettings& settings, const CodePage& codePage,
                             const std::string& block) {
  std::string out;
  TextLineReader reader(std::make_unique<MemoryInputFile>(block));
  TextLineWriter writer(std::make_unique<MemoryOutputFile>(out));
  const LineOptions options = LineOptionsOf(settings, codePage);
  const WordFilter filter(options.filter.words, codePage);
  std::string line;
  while (reader.ReadLine(line)) {
    if (options.filter.on && !filter.Matches(line)) continue;
    writer.Write(EditLine(options, codePage, line));
  }
  writer.Close();
  return out;
}

size_t LinesKept(const ModifySettings& settings, const CodePage& codePage,
                 const std::string& block) {
  TextLineReader reader(std::make_unique<MemoryInputFile>(block));
  const WordFilter filter(LineOptionsOf(settings, codePage).filter.words, codePage);
  size_t kept = 0;
  std::string line;
  while (reader.ReadLine(line)) kept += settings.filterEnabled != OPTION_ON || filter.Matches(line);
  return kept;
}

TEST(LargeInput, AGeneratedSourceOfFourAndAHalfGibibytesIsProcessedInSmallMemory) {
  const CodePage codePage = quillet::testing::GBK;
  const std::string block = MakeBlock();
  const uint64_t blocks = (GIB * 9 / 2 + block.size() - 1) / block.size();

  ModifySettings copy;
  ModifySettings edited;
  edited.filterEnabled = OPTION_ON;
  edited.filterWords = "record 1;;\xD6\xD0";  // 中
  edited.replaceEnabled = OPTION_ON;
  edited.replaceFrom = "ord ";
  edited.replaceTo = "#";
  edited.addEnabled = OPTION_ON;
  edited.addHead = "> ";
  edited.addTail = " <";
  for (ModifySettings* settings : {&copy, &edited}) {
    SCOPED_TRACE(settings == &copy ? "every option off" : "filter, replace and add");
    const std::string expectedBlock = OutputOfOneBlock(*settings, codePage, block);
    ASSERT_FALSE(expectedBlock.empty());
    RepeatedBlockInput input(block, blocks * block.size());
    uint64_t written = 0;
    uint64_t firstMismatch = UINT64_MAX;
    CheckingOutput output(expectedBlock, written, firstMismatch);
    const RunResult result = RunStreams(input, output, LineOptionsOf(*settings, codePage), codePage);

    EXPECT_EQ(result.outcome, RunOutcome::Success);
    EXPECT_EQ(result.linesWritten, static_cast<int64_t>(blocks * LinesKept(*settings, codePage, block)));
    EXPECT_EQ(result.bytesRead, blocks * block.size());
    EXPECT_EQ(result.bytesWritten, blocks * expectedBlock.size());
    EXPECT_EQ(written, blocks * expectedBlock.size());
    EXPECT_EQ(firstMismatch, UINT64_MAX) << "first wrong byte at offset " << firstMismatch;
  }
  EXPECT_EQ(OutputOfOneBlock(copy, codePage, block), WrittenBack(block));
  EXPECT_LT(PeakMemoryKiB(), MEMORY_CEILING_KIB);
}

// A real file just over 4 GiB, written a block at a time and removed after.
class LargeFile {
 public:
  explicit LargeFile(const fs::path& folder) : folder_(folder) { fs::create_directories(folder_); }
  ~LargeFile() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  LargeFile(const LargeFile&) = delete;
  LargeFile& operator=(const LargeFile&) = delete;

  fs::path File(const char* name) const { return folder_ / name; }

 private:
  fs::path folder_;
};

std::string ShellQuoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

TEST(LargeInput, TheProgramFiltersARealFileOverFourGibibytesInSmallMemory) {
  const fs::path folder = fs::path(QUILLET_LARGE_FILE_DIR) / ("large-" + std::to_string(getpid()));
  fs::create_directories(folder.parent_path());
  struct statvfs space;
  ASSERT_EQ(statvfs(folder.parent_path().c_str(), &space), 0);
  if (uint64_t{space.f_bavail} * space.f_frsize < 6 * GIB) {
    GTEST_SKIP() << "less than 6 GiB free in " << folder.parent_path();
  }
  LargeFile files(folder);

  // Marker lines at the start, across the 4 GiB offset and at the very end
  // (without a line end); the filter keeps only them.
  const std::string block = MakeBlock();
  const std::string first = "QUILLET-MARKER start\n";
  const std::string across = "QUILLET-MARKER across 4 GiB\r\n";
  const std::string last = "QUILLET-MARKER end";
  const uint64_t acrossAt = 4 * GIB - 9;
  {
    std::ofstream out(files.File("source.txt"), std::ios::binary);
    out << first;
    uint64_t size = first.size();
    while (size + block.size() <= acrossAt) {
      out << block;
      size += block.size();
    }
    const uint64_t gap = acrossAt - size;
    if (gap == 1) out << '\n';
    if (gap >= 2) out << std::string(gap - 2, '-') << "\r\n";
    out << across;
    for (int i = 0; i < 200; ++i) out << block;
    out << last;
    ASSERT_TRUE(out.good());
  }
  const uint64_t sourceSize = fs::file_size(files.File("source.txt"));
  ASSERT_GT(sourceSize, 4 * GIB);

  // With the dialog's CR LF line ends, as the expected save shows.
  const std::string command = std::string(QUILLET_PROGRAM) + " -q --eol crlf -f QUILLET-MARKER " +
                              ShellQuoted(files.File("source.txt").string()) + " " +
                              ShellQuoted(files.File("save.txt").string());
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::ifstream saved(files.File("save.txt"), std::ios::binary);
  const std::string save((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_EQ(save, "QUILLET-MARKER start\r\nQUILLET-MARKER across 4 GiB\r\nQUILLET-MARKER end");
  EXPECT_EQ(fs::file_size(files.File("source.txt")), sourceSize);

  rusage children;
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
  EXPECT_LT(static_cast<uint64_t>(children.ru_maxrss), MEMORY_CEILING_KIB);
}

// One line of 1 GiB ('a' and an LF at the end) through the filter and two
// edits, with the program's address space limited to 256 MiB: the line is
// never held, so the run succeeds (held whole it would need 4 GiB or more).
TEST(LargeInput, TheProgramEditsOneLineOfAGibibyteUnderAMemoryLimit) {
  const fs::path folder = fs::path(QUILLET_LARGE_FILE_DIR) / ("long-line-" + std::to_string(getpid()));
  fs::create_directories(folder.parent_path());
  struct statvfs space;
  ASSERT_EQ(statvfs(folder.parent_path().c_str(), &space), 0);
  if (uint64_t{space.f_bavail} * space.f_frsize < 4 * GIB) {
    GTEST_SKIP() << "less than 4 GiB free in " << folder.parent_path();
  }
  LargeFile files(folder);
  {
    std::ofstream out(files.File("source.txt"), std::ios::binary);
    const std::string mebibyte(1 << 20, 'a');
    for (int i = 0; i < 1024; ++i) out << mebibyte;
    out << '\n';
    ASSERT_TRUE(out.good());
  }
  // The scratch file between the two edits goes to the test's folder.
  const std::string command = "ulimit -v 262144; TMPDIR=" + ShellQuoted(folder.string()) + " " +
                              std::string(QUILLET_PROGRAM) +
                              " -q --eol crlf -f 'aaab;;aaaa' --delete-head 3 --add-tail ']' " +
                              ShellQuoted(files.File("source.txt").string()) + " " +
                              ShellQuoted(files.File("save.txt").string());
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "the program did not end by itself: status " << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);

  const uint64_t expectedSize = GIB - 3 + 3;  // three 'a' deleted; "]", CR and LF
  ASSERT_EQ(fs::file_size(files.File("save.txt")), expectedSize);
  std::ifstream saved(files.File("save.txt"), std::ios::binary);
  const auto bytesAt = [&saved](uint64_t offset, size_t size) {
    std::string bytes(size, '\0');
    saved.seekg(static_cast<std::streamoff>(offset));
    saved.read(&bytes[0], static_cast<std::streamsize>(size));
    return bytes;
  };
  EXPECT_EQ(bytesAt(0, 8), "aaaaaaaa");
  EXPECT_EQ(bytesAt(GIB / 2 + 12'345, 8), "aaaaaaaa");
  EXPECT_EQ(bytesAt(expectedSize - 6, 6), "aaa]\r\n");
  EXPECT_EQ(fs::file_size(files.File("source.txt")), GIB + 1);

  rusage children;
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
  EXPECT_LT(static_cast<uint64_t>(children.ru_maxrss), MEMORY_CEILING_KIB);
}

}  // namespace
}  // namespace quillet::testing
