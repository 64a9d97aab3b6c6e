// The run over streams: memory buffers in and out, the result's counts and
// failures, progress and cancel.
#include "quillet/run_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_files.h"
#include "test_options.h"

namespace quillet {
namespace {

using testing::MemoryInputFile;
using testing::MemoryOutputFile;

using quillet::testing::GBK;

// A pipe-like input: its size is unknown, and it fails after `failAfter` bytes.
class StreamInput : public MemoryInputFile {
 public:
  // The chunk caps each read through MemoryInputFile. failAfter defaults to SIZE_MAX, so the
  // stream fails only when a limit is given.
  StreamInput(std::string bytes, size_t chunk, size_t failAfter = SIZE_MAX)
      : MemoryInputFile(std::move(bytes), chunk), failAfter_(failAfter) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    // The guard comes before the subtraction below, so failAfter_ - given_ never wraps below zero.
    if (given_ >= failAfter_) return -1;
    // The request is clamped to the bytes left before the failure point, so the reads stop exactly
    // there. With failAfter 6 and chunk 3, the reads give 3 and 3, then -1.
    const std::ptrdiff_t got = MemoryInputFile::Read(buffer, std::min(size, failAfter_ - given_));
    given_ += static_cast<size_t>(got);
    return got;
  }
  // The error is reported only once the failure point is reached; before that it is 0.
  SystemError LastError() const override { return given_ >= failAfter_ ? 5 : 0; }

 private:
  size_t failAfter_;
  size_t given_ = 0;
};

// An output whose every Write fails while Close succeeds, so a run fails at its first write with
// error 28.
class FullOutput : public OutputFile {
 public:
  bool Write(const char*, size_t) override { return false; }
  bool Close() override { return true; }
  SystemError LastError() const override { return 28; }
};

// Records each progress value and the last total. It asks to cancel at call number cancelAtCall_:
// with 3, calls 1 and 2 return true and call 3 returns false.
class RecordingObserver : public RunObserver {
 public:
  explicit RecordingObserver(size_t cancelAtCall = SIZE_MAX) : cancelAtCall_(cancelAtCall) {}
  bool OnProgress(uint64_t done, int64_t total) override {
    done_.push_back(done);
    total_ = total;
    return done_.size() < cancelAtCall_;
  }
  std::vector<uint64_t> done_;
  int64_t total_ = 0;

 private:
  size_t cancelAtCall_;
};

// The filter keeps the lines holding the word, so "two" is dropped. The add puts "> " before each
// kept line. The last line has no end in the source and gets none in the output.
TEST(RunStreams, RunsFromMemoryToMemoryWithTheCountsOfBothSides) {
  LineOptions edits;
  edits.filter = {true, {"\xBE\xAF"}};  // 警
  edits.add = {true, "> ", ""};
  const std::string source = "\xBE\xAF one\r\ntwo\n\xBE\xAF three";
  std::string saved;
  MemoryInputFile input(source);
  MemoryOutputFile output(saved);
  const RunResult result = RunStreams(input, output, edits, GBK);
  EXPECT_EQ(result.outcome, RunOutcome::Success);
  EXPECT_EQ(saved, "> \xBE\xAF one\r\n> \xBE\xAF three");
  EXPECT_EQ(result.linesWritten, 2);
  // Bytes read count the whole source, dropped line included, while bytes written match what was
  // saved.
  EXPECT_EQ(result.bytesRead, source.size());
  EXPECT_EQ(result.bytesWritten, saved.size());
  EXPECT_EQ(result.failedFile, RunFile::None);
}

TEST(RunStreams, FailuresNameTheSideAndTheSystemsReason) {
  std::string saved;
  // Reads of 3 bytes that fail after 6: "one\nt" and "w" arrive, then the read fails with "tw"
  // still unfinished.
  StreamInput failing("one\ntwo\nthree\n", 3, 6);
  MemoryOutputFile output(saved);
  const RunResult readFailure = RunStreams(failing, output, LineOptions(), GBK);
  EXPECT_EQ(readFailure.outcome, RunOutcome::SourceReadError);
  EXPECT_EQ(readFailure.failedFile, RunFile::Source);
  EXPECT_EQ(readFailure.systemError, 5);
  EXPECT_EQ(readFailure.bytesRead, 6u);
  // Only "one" was complete; under the default options its LF is written as CR LF, and the partial
  // "tw" never reaches the output.
  EXPECT_EQ(saved, "one\r\n") << "the complete lines before the failure are written";

  MemoryInputFile input("one\ntwo\n");
  FullOutput full;
  // The first write fails, so the run stops at the save side with the output's own error.
  const RunResult writeFailure = RunStreams(input, full, LineOptions(), GBK);
  EXPECT_EQ(writeFailure.outcome, RunOutcome::SaveWriteError);
  EXPECT_EQ(writeFailure.failedFile, RunFile::Save);
  EXPECT_EQ(writeFailure.systemError, 28);
}

TEST(RunStreams, TheObserverHearsEachBlockAndCanCancel) {
  std::string source;
  // About 200000 lines of some twenty bytes each, far more than the 64 KiB read size, so the run
  // takes many blocks.
  for (int k = 0; k < 200000; ++k) source += "line of text " + std::to_string(k) + "\r\n";
  {
    std::string saved;
    MemoryInputFile input(source, 64 * 1024);
    MemoryOutputFile output(saved);
    RecordingObserver observer;
    const RunResult result = RunStreams(input, output, LineOptions(), GBK, &observer);
    EXPECT_EQ(result.outcome, RunOutcome::Success);
    ASSERT_GT(observer.done_.size(), 10u) << "progress comes once per block";
    EXPECT_TRUE(std::is_sorted(observer.done_.begin(), observer.done_.end()));
    // The last report covers every byte of the source.
    EXPECT_EQ(observer.done_.back(), source.size());
    EXPECT_EQ(observer.total_, -1) << "a memory stream's size is not known";
  }
  {
    std::string saved;
    MemoryInputFile input(source, 64 * 1024);
    MemoryOutputFile output(saved);
    // The third progress call asks to cancel, so at most three blocks are reported.
    RecordingObserver observer(3);
    const RunResult result = RunStreams(input, output, LineOptions(), GBK, &observer);
    EXPECT_EQ(result.outcome, RunOutcome::Cancelled);
    EXPECT_EQ(observer.done_.size(), 3u) << "no block is run after the cancel";
    EXPECT_LT(result.bytesRead, source.size());
    // Reading stays within three reads' worth plus a 256 KiB allowance, so it stops soon after the
    // cancel.
    EXPECT_LE(result.bytesRead, 3u * 64 * 1024 + 256 * 1024);
  }
}

// Each line-end form through every way the loop may take: the plain copy, one
// edit, the word filter and several edits; the source mixes CR LF and LF ends
// and its last line has none.
TEST(RunStreams, EachLineEndFormThroughEveryPathOfTheLoop) {
  const std::string source = "a1\r\nb2\nc3\r\nd4";
  LineOptions identity;
  LineOptions oneEdit;
  oneEdit.add = {true, "<", ""};
  LineOptions filter;
  filter.filter = {true, {"1", "3", "4"}};
  LineOptions edits;
  edits.add = {true, "<", ""};
  // Together with the add, this deletion makes every line lose its last character and gain "<", as
  // the expected outputs show ("a1" becomes "<a").
  edits.deletion = {true, 0, 1};
  // Each case holds a reference to its options. The four LineOptions above outlive the loop, so
  // the references stay valid.
  const struct {
    const char* name;
    const LineOptions& options;
    LineEnd lineEnd;
    const char* saved;
  } cases[] = {
      {"copy, CR LF", identity, LineEnd::CrLf, "a1\r\nb2\r\nc3\r\nd4"},
      {"copy, LF", identity, LineEnd::Lf, "a1\nb2\nc3\nd4"},
      {"copy, kept", identity, LineEnd::Keep, "a1\r\nb2\nc3\r\nd4"},
      {"one edit, CR LF", oneEdit, LineEnd::CrLf, "<a1\r\n<b2\r\n<c3\r\n<d4"},
      {"one edit, LF", oneEdit, LineEnd::Lf, "<a1\n<b2\n<c3\n<d4"},
      {"one edit, kept", oneEdit, LineEnd::Keep, "<a1\r\n<b2\n<c3\r\n<d4"},
      {"filter, LF", filter, LineEnd::Lf, "a1\nc3\nd4"},
      {"filter, kept", filter, LineEnd::Keep, "a1\r\nc3\r\nd4"},
      {"two edits, LF", edits, LineEnd::Lf, "<a\n<b\n<c\n<d"},
      {"two edits, kept", edits, LineEnd::Keep, "<a\r\n<b\n<c\r\n<d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A chunk of 1 splits every CR LF pair across reads, 3 splits some of them, and the full size
    // gives the source in one read.
    for (const size_t chunk : {size_t{1}, size_t{3}, source.size()}) {
      // The case's options are copied so the line-end setting can be set on the copy.
      LineOptions options = c.options;
      options.lineEnd = c.lineEnd;
      std::string saved;
      MemoryInputFile input(source, chunk);
      MemoryOutputFile output(saved);
      const RunResult result = RunStreams(input, output, options, GBK);
      EXPECT_EQ(result.outcome, RunOutcome::Success);
      EXPECT_EQ(saved, c.saved) << "reads of " << chunk;
    }
  }
}

// With the line ends kept, a last line without one writes an LF its edits
// add in the form of the line before it in the source, also when the filter
// drops that line, whether the lines are held in memory or streamed.
TEST(RunStreams, ALastLineTakesTheLineEndOfTheLineBeforeItEvenWhenDropped) {
  const std::string source = "a1\r\nb2\nd4";
  LineOptions options;
  options.filter = {true, {"1", "4"}};
  // The suffix itself holds an LF, which is written in the line-end form the kept line calls for.
  options.add = {true, "", "|\n"};
  options.lineEnd = LineEnd::Keep;
  // The default limit keeps each line in memory, while a limit of 1 puts every line over it, so
  // both the held and the streamed paths are run.
  for (const size_t inMemoryBytes : {LongLineSettings::DEFAULT_IN_MEMORY_BYTES, size_t{1}}) {
    for (const size_t chunk : {size_t{1}, size_t{3}, source.size()}) {
      std::string saved;
      MemoryInputFile input(source, chunk);
      MemoryOutputFile output(saved);
      LongLineSettings longLines;
      longLines.inMemoryBytes = inMemoryBytes;
      EXPECT_EQ(RunStreams(input, output, options, GBK, nullptr, longLines).outcome, RunOutcome::Success);
      // "a1" ends in CR LF, so its added LF becomes CR LF before its own CR LF. "d4" has no end,
      // and "b2", dropped by the filter, ended in LF, so the added LF stays LF.
      EXPECT_EQ(saved, "a1|\r\n\r\nd4|\n") << "reads of " << chunk << ", lines over " << inMemoryBytes;
    }
  }
}

TEST(RunStreams, TellsWhereACtrlZEndedTheDataAndHowMuchWasLeft) {
  const struct {
    const char* name;
    std::string source;
    int64_t offset;
    uint64_t after;
  } cases[] = {
      {"no Ctrl-Z", "one\r\ntwo\r\n", -1, 0},
      {"Ctrl-Z as the last byte", "one\r\n\x1A", 5, 0},
      {"Ctrl-Z before more data", "one\r\n\x1Atwo\r\nthree", 5, 10},
      {"Ctrl-Z at the start", std::string("\x1A") + "abc", 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string saved;
    MemoryInputFile input(c.source);
    MemoryOutputFile output(saved);
    const RunResult result = RunStreams(input, output, LineOptions(), GBK);
    // A Ctrl-Z ends the data without making the run fail.
    EXPECT_EQ(result.outcome, RunOutcome::Success);
    EXPECT_EQ(result.ctrlZOffset, c.offset);
    EXPECT_EQ(result.bytesAfterCtrlZ, c.after);
  }
}

}  // namespace
}  // namespace quillet
