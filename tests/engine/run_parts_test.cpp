// A run in parts at once gives what one run over the whole input gives: the
// same bytes, counts, Ctrl-Z and outcome, whatever the parts, the output each
// may hold, the edits and where a fault or cancel strikes.
#include "run/run_in_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "memory_files.h"
#include "test_options.h"
#include "quillet/run_core.h"

namespace quillet {
namespace {

using testing::MemoryInputFile;
using testing::MemoryOutputFile;

using testing::GBK;

// A regular file in memory, read by position from any thread; a read that
// reaches `failAt` fails with error 5.
class FileInMemory : public MemoryInputFile {
 public:
  explicit FileInMemory(const std::string& bytes, uint64_t failAt = UINT64_MAX)
      : MemoryInputFile(bytes, 4096, true), size_(bytes.size()), failAt_(failAt) {}
  int64_t Size() const override { return static_cast<int64_t>(size_); }
  SystemError LastError() const override { return 5; }
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
    if (offset + size > failAt_ && offset <= failAt_) return -1;
    return MemoryInputFile::ReadAt(offset, buffer, size);
  }
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    const std::ptrdiff_t got = ReadAt(position_, buffer, size);
    if (got > 0) position_ += static_cast<uint64_t>(got);
    return got;
  }

 private:
  size_t size_;
  uint64_t failAt_;
  uint64_t position_ = 0;
};

// Takes `room` bytes, then fails with error 28; every call on one thread at a time.
class FillingOutput : public OutputFile {
 public:
  FillingOutput(std::string& sink, size_t room) : sink_(sink), room_(room) {}
  bool Write(const char* data, size_t size) override {
    const size_t taken = std::min(size, room_ - sink_.size());
    sink_.append(data, taken);
    return taken == size;
  }
  bool Close() override {
    ++closes;
    return true;
  }
  SystemError LastError() const override { return 28; }
  int closes = 0;

 private:
  std::string& sink_;
  size_t room_;
};

// Lines of every kind: ASCII and GBK text, the filter's words, CR LF, LF,
// a lone CR, empty lines, a long line, and no terminator at the end.
std::string MixedText(size_t lines) {
  std::string text;
  for (size_t k = 0; k < lines; ++k) {
    text += std::to_string(k) + " ";
    switch (k % 7) {
      case 0: text += "error ab\r\n"; break;
      case 1: text += "\xBE\xAF\xB8\xE6 \xB0\xA1\xB0\xA1" "ab\n"; break;
      case 2: text += "\r\n"; break;
      case 3: text += std::string(k % 500, 'x') + "aB\rb\r\n"; break;
      case 4: text += "\xB0\xA1" "Error\n"; break;
      case 5: text += "plain words\r\n"; break;
      default: text += "\xB0"; text += "\n"; break;  // a lone lead byte
    }
  }
  return text + "last line ab";
}

LineOptions Filtered() {
  return testing::Filter({"error", "\xBE\xAF\xB8\xE6", "ab"});
}

LineOptions AllEdits() {
  LineOptions options = Filtered();
  options.replace = {true, "ab", "XYZ", false};
  options.deletion.on = true;
  options.deletion.headCount = 2;
  options.keep.on = true;
  options.keep.headCount = 9;
  options.keep.tailCount = 3;
  options.add = {true, "[", "]"};
  return options;
}

struct Outcome {
  RunResult result;
  std::string bytes;
};

Outcome Whole(const std::string& text, const LineOptions& options, uint64_t failAt = UINT64_MAX,
          size_t room = SIZE_MAX) {
  Outcome run;
  FileInMemory input(text, failAt);
  FillingOutput output(run.bytes, room);
  run.result = RunStreams(input, output, options, GBK);
  return run;
}

Outcome InParts(const std::string& text, const LineOptions& options, const RunParts& parts,
            uint64_t failAt = UINT64_MAX, size_t room = SIZE_MAX, RunObserver* observer = nullptr) {
  Outcome run;
  FileInMemory input(text, failAt);
  FillingOutput output(run.bytes, room);
  FileInMemory unfailing(text);
  const std::vector<uint64_t> starts = PartStarts(unfailing, parts);
  EXPECT_GE(starts.size(), 2u) << "the input is run whole";
  const WholeRun whole = [&options](InputFile& in, OutputFile& out, RunObserver* partObserver) {
    return RunStreams(in, out, options, GBK, partObserver);
  };
  run.result = RunInParts(input, output, starts, observer, parts, NativeFileSystem(), whole);
  EXPECT_EQ(output.closes, 1) << "the output is closed once, after every part";
  return run;
}

// How far two runs must agree: the bytes read count whole blocks, so where
// the data ends early they may differ by the blocks the parts were in; after a
// failed write the counts say nothing.
enum class Agreement { Exact, EndedEarly, WriteFailed };

void ExpectSameRun(const Outcome& parts, const Outcome& whole,
                   Agreement agreement = Agreement::Exact) {
  EXPECT_EQ(parts.result.outcome, whole.result.outcome);
  if (agreement != Agreement::WriteFailed) {
    EXPECT_EQ(parts.result.linesWritten, whole.result.linesWritten);
    EXPECT_EQ(parts.result.bytesWritten, whole.result.bytesWritten);
  }
  if (agreement == Agreement::Exact) {
    EXPECT_EQ(parts.result.bytesRead, whole.result.bytesRead);
  }
  EXPECT_EQ(parts.result.ctrlZOffset, whole.result.ctrlZOffset);
  EXPECT_EQ(parts.result.bytesAfterCtrlZ, whole.result.bytesAfterCtrlZ);
  EXPECT_EQ(parts.result.systemError, whole.result.systemError);
  EXPECT_EQ(parts.result.failedFile, whole.result.failedFile);
  EXPECT_TRUE(parts.bytes == whole.bytes) << parts.bytes.size() << " bytes against " << whole.bytes.size();
}

// A later part holds `heldBytes` in memory and `spilledBytes` in a scratch
// file, then waits.
RunParts Split(unsigned threads, size_t heldBytes, uint64_t spilledBytes = 0) {
  RunParts parts;
  parts.threads = threads;
  parts.minPartBytes = 10000;
  parts.heldBytes = heldBytes;
  parts.spilledBytes = spilledBytes;
  return parts;
}

TEST(RunInParts, GivesTheWholeRunsResultForEveryEditAndPartCount) {
  const std::string text = MixedText(3000);
  ASSERT_GT(text.size(), 40000u);
  LineOptions keepEnds = AllEdits();
  keepEnds.lineEnd = LineEnd::Keep;
  LineOptions noFilter = AllEdits();
  noFilter.filter.on = false;
  LineOptions ignoringCase = Filtered();
  ignoringCase.filter.ignoreCase = true;
  // Each part compiles its own regular expressions and glossary, searched at once; one
  // pattern is searched in whole blocks, the other line by line.
  LineOptions regex = testing::Filter({"[0-9]5 .*ab|\xBE\xAF"});
  regex.filter.regex = true;
  regex.replace = {true, "([0-9]+) (.)", "$2$1", false};
  regex.replace.regex = true;
  regex.replace.then = {{ReplaceKind::Glossary, "", "", {{"ab", "<ab>"}, {"a", "A"}}}};
  LineOptions anchored = regex;
  anchored.filter.words = {"^[0-9]*5 .*ab|\xBE\xAF"};
  LineOptions invertedRegex = testing::Filter({"b$"});
  invertedRegex.filter.regex = true;
  invertedRegex.filter.invert = true;
  const struct {
    const char* name;
    LineOptions options;
  } jobs[] = {{"identity", {}},          {"filter", Filtered()},
              {"all edits", AllEdits()}, {"all edits, own line ends", keepEnds},
              {"edits only", noFilter},  {"filter ignoring case", ignoringCase},
              {"regular expressions and a glossary", regex},
              {"an anchored regular expression", anchored},
              {"inverted regular expression", invertedRegex}};
  for (const auto& job : jobs) {
    const Outcome whole = Whole(text, job.options);
    ASSERT_TRUE(whole.result.succeeded());
    const struct {
      size_t held;
      uint64_t spilled;
    } holds[] = {{100, 0}, {100, 3000}, {100, 1 << 20}, {1 << 20, 0}};
    for (const unsigned threads : {2u, 3u, 4u}) {
      for (const auto& hold : holds) {
        SCOPED_TRACE(std::string(job.name) + ", " + std::to_string(threads) + " parts holding " +
                     std::to_string(hold.held) + " + " + std::to_string(hold.spilled));
        ExpectSameRun(InParts(text, job.options, Split(threads, hold.held, hold.spilled)), whole);
      }
    }
  }
}

// Where three parts of `text` start.
std::vector<uint64_t> ThreePartStarts(const std::string& text) {
  FileInMemory probe(text);
  std::vector<uint64_t> starts = PartStarts(probe, Split(3, 100));
  EXPECT_EQ(starts.size(), 3u);
  starts.resize(3);
  return starts;
}

TEST(RunInParts, ACtrlZInAnyPartEndsTheDataThere) {
  const std::string text = MixedText(3000);
  const RunParts parts = Split(3, 100);
  const std::vector<uint64_t> starts = ThreePartStarts(text);
  for (const uint64_t at : {uint64_t{5}, starts[1] - 1, starts[1], starts[1] + 7, starts[2] + 100,
                            uint64_t{text.size() - 1}}) {
    SCOPED_TRACE("Ctrl-Z at " + std::to_string(at));
    std::string withCtrlZ = text;
    withCtrlZ[at] = '\x1A';
    const Outcome whole = Whole(withCtrlZ, AllEdits());
    ASSERT_EQ(whole.result.ctrlZOffset, static_cast<int64_t>(at));
    ExpectSameRun(InParts(withCtrlZ, AllEdits(), parts), whole, Agreement::EndedEarly);
  }
}

TEST(RunInParts, AReadOrWriteFaultInAnyPartEndsTheRunAsItWouldWhole) {
  const std::string text = MixedText(3000);
  const RunParts parts = Split(3, 100);
  const std::vector<uint64_t> starts = ThreePartStarts(text);
  const Outcome full = Whole(text, Filtered());
  for (const uint64_t at : {uint64_t{10}, starts[1] + 3, starts[2] + 3}) {
    SCOPED_TRACE("read fault at " + std::to_string(at));
    const Outcome run = InParts(text, Filtered(), parts, at);
    EXPECT_EQ(run.result.outcome, RunOutcome::SourceReadError);
    EXPECT_EQ(run.result.failedFile, RunFile::Source);
    EXPECT_EQ(run.result.systemError, 5);
    EXPECT_EQ(full.bytes.compare(0, run.bytes.size(), run.bytes), 0) << "not a prefix of the output";
  }
  for (const size_t room : {size_t{0}, size_t{700}, full.bytes.size() / 2, full.bytes.size() - 1}) {
    for (const uint64_t spilled : {uint64_t{0}, uint64_t{1} << 20}) {
      SCOPED_TRACE("room for " + std::to_string(room) + " bytes, spilling " +
                   std::to_string(spilled));
      ExpectSameRun(InParts(text, Filtered(), Split(3, 100, spilled), UINT64_MAX, room),
                    Whole(text, Filtered(), UINT64_MAX, room), Agreement::WriteFailed);
    }
  }
}

// Cancels at its call number `cancelAt`, and notes the threads it was called on.
class CancellingObserver : public RunObserver {
 public:
  explicit CancellingObserver(size_t cancelAt) : cancelAt_(cancelAt) {}
  bool OnProgress(uint64_t done, int64_t total) override {
    std::lock_guard<std::mutex> lock(mutex_);
    threads.push_back(std::this_thread::get_id());
    totals.push_back(total);
    lastDone = done;
    return threads.size() < cancelAt_;
  }
  std::vector<std::thread::id> threads;
  std::vector<int64_t> totals;
  uint64_t lastDone = 0;

 private:
  std::mutex mutex_;
  size_t cancelAt_;
};

TEST(RunInParts, ProgressIsToldOnTheCallingThreadAndACancelStopsEveryPart) {
  const std::string text = MixedText(20000);
  for (const size_t cancelAt : {size_t{1}, size_t{3}, SIZE_MAX}) {
    SCOPED_TRACE("cancel at call " + std::to_string(cancelAt));
    CancellingObserver observer(cancelAt);
    const Outcome run = InParts(text, Filtered(), Split(2, 100), UINT64_MAX, SIZE_MAX, &observer);
    ASSERT_FALSE(observer.threads.empty());
    for (const std::thread::id id : observer.threads) EXPECT_EQ(id, std::this_thread::get_id());
    for (const int64_t total : observer.totals) EXPECT_EQ(total, static_cast<int64_t>(text.size()));
    EXPECT_LE(observer.lastDone, text.size());
    if (cancelAt == SIZE_MAX) {
      ExpectSameRun(run, Whole(text, Filtered()));
    } else {
      EXPECT_EQ(run.result.outcome, RunOutcome::Cancelled);
    }
  }
}

// Counts the reads by position, which only a run in parts makes: a whole run
// reads in order.
class PositionReadCount : public FileInMemory {
 public:
  using FileInMemory::FileInMemory;
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
    ++positionReads;
    return FileInMemory::ReadAt(offset, buffer, size);
  }
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    const std::ptrdiff_t got = FileInMemory::ReadAt(position_, buffer, size);
    if (got > 0) position_ += static_cast<uint64_t>(got);
    return got;
  }
  std::atomic<int> positionReads{0};

 private:
  uint64_t position_ = 0;
};

// Later parts wait when their output is as large as their input, so only the
// runs that write much less than they read are split: a filtered run, and a
// run that keeps up to 64 bytes or characters of each line.
TEST(RunStreams, SplitsTheRunsThatWriteMuchLessThanTheyRead) {
  const auto keeping = [](int32_t head, int32_t tail) {
    LineOptions options;
    options.keep = {true, head, tail, false};
    return options;
  };
  LineOptions replace;
  replace.replace = {true, "ab", "XYZ", false};
  LineOptions add;
  add.add = {true, "[", "]"};
  LineOptions deletion;
  deletion.deletion = {true, 2, 0, false};
  const struct {
    const char* name;
    LineOptions options;
    bool split;
  } cases[] = {
      {"filter", Filtered(), true},
      {"all edits", AllEdits(), true},
      {"keep 4 + 4", keeping(4, 4), true},
      {"keep 40 + 24", keeping(40, 24), true},
      {"keep 40 + 25", keeping(40, 25), false},
      {"keep the most", keeping(INT32_MAX, INT32_MAX), false},
      {"copy", LineOptions(), false},
      {"replace", replace, false},
      {"add", add, false},
      {"delete", deletion, false},
  };
  const std::string text = MixedText(3000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PositionReadCount input(text);
    Outcome run;
    FillingOutput output(run.bytes, SIZE_MAX);
    run.result = RunStreams(input, output, c.options, GBK, nullptr, LongLineSettings(), Split(2, 1 << 20));
    EXPECT_EQ(input.positionReads > 0, c.split);
    ExpectSameRun(run, Whole(text, c.options));
  }
}

TEST(PartStarts, SplitsJustAfterTheFirstLineEndOfEachShare) {
  const std::string lines = std::string(19999, 'a') + "\n" + std::string(5000, 'b') + "\r\n" +
                            std::string(15000, 'c') + "\n";
  const struct {
    const char* name;
    std::string text;
    unsigned threads;
    uint64_t minPart;
    std::vector<uint64_t> starts;
  } cases[] = {
      {"two parts", lines, 2, 10000, {0, 25002}},
      {"three shares, the last at the end", lines, 3, 10000, {0, 20000}},
      {"a share on the LF of a CR LF",
       std::string(20000, 'a') + "\r\n" + std::string(19999, 'b') + "\n", 2, 10000, {0, 20002}},
      {"a share on a line end", std::string(20000, 'a') + "\n" + std::string(19999, 'a'), 2,
       10000, {0, 20001}},
      {"too small for two parts", lines, 2, 30000, {}},
      {"one thread", lines, 1, 10000, {}},
      {"no line end near the share",
       std::string(20, 'a') + "\n" + std::string(200000, 'a') + "\n", 2, 10000, {}},
      {"the only line end is the last byte", std::string(39999, 'a') + "\n", 2, 10000, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileInMemory input(c.text);
    RunParts parts;
    parts.threads = c.threads;
    parts.minPartBytes = c.minPart;
    EXPECT_EQ(PartStarts(input, parts), c.starts);
  }
  MemoryInputFile stream(lines);  // a stream cannot be read by position
  EXPECT_TRUE(PartStarts(stream, Split(2, 100)).empty());
}

TEST(PartStarts, SplitsUtf16OnlyAfterAnLfUnit) {
  // UTF-16LE: U+0A4E U+4E00 is 4E 0A 00 4E, the bytes of an LF unit one byte off a unit's start.
  const std::string offUnit("\x4E\x0A\x00\x4E", 4);
  const std::string lf("\x0A\x00", 2);
  const std::string a("a\x00", 2);
  std::string text;
  for (int k = 0; k < 5001; ++k) text += offUnit;
  text += lf;  // at 20004, after the share at 18004
  for (int k = 0; k < 4000; ++k) text += offUnit;
  text += lf;
  FileInMemory input(text);
  EXPECT_EQ(PartStarts(input, Split(2, 10000), lf), (std::vector<uint64_t>{0, 20006}));
  // An odd share is taken back to a unit's start.
  const std::string odd = std::string(10001, 'x') + lf + a + lf;
  FileInMemory oddInput(odd + std::string(9999, 'y'));
  EXPECT_TRUE(PartStarts(oddInput, Split(2, 10000), lf).empty());
}

}  // namespace
}  // namespace quillet
