// The parts of the command beside the parser: the progress line, the UTF-8
// look at a source's start, the diff of a dry run and the plan of many files.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "change_diff.h"
#include "job_plan.h"
#include "memory_files.h"
#include "progress_meter.h"
#include "source_hints.h"
#include "temp_dir.h"

namespace quillet::cli {
namespace {

TEST(ProgressLine, BytesSpeedTimeLeftAndFiles) {
  const struct {
    uint64_t done;
    int64_t total;
    double seconds;
    size_t file, files;
    const char* line;
  } cases[] = {
      {12u << 20, 128 << 20, 0.25, 2, 8, "12.0 MiB / 128.0 MiB  9%  48.0 MiB/s  2s left  file 2/8"},
      {500, 1000, 1, 1, 1, "500 B / 1000 B  50%  500 B/s  1s left"},
      {3u << 30, -1, 2, 1, 1, "3.0 GiB  1.5 GiB/s"},
      {1u << 20, 1000 << 20, 1, 1, 1, "1.0 MiB / 1000.0 MiB  0%  1.0 MiB/s  16m39s left"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressLine(c.done, c.total, c.seconds, c.file, c.files), c.line);
  }
}

TEST(ProgressMeter, WritesNothingButMessagesWhenNotShown) {
  std::string written;
  {
    ProgressMeter meter({[&written](std::string_view text) { written += text; }, nullptr, nullptr, {}},
                        false, 100, 1);
    meter.FileStarted();
    meter.Advance(50);
    meter.Print("note\n");
  }
  EXPECT_EQ(written, "note\n");
}

TEST(LooksLikeUtf8, ACharacterCutAtTheEndCountsOnlyWhenTheTextIsComplete) {
  const struct {
    std::string text;
    bool complete;
    bool utf8;
  } cases[] = {
      {"plain ascii", true, true},
      {"\xE8\xAD\xA6\xE5\x91\x8A", true, true},
      {"\xE8\xAD\xA6\xE5\x91", false, true},   // cut off by the look's end
      {"\xE8\xAD\xA6\xE5\x91", true, false},   // the file ends there
      {"\xBE\xAF\xB8\xE6", false, false},      // 警告 in GBK
      {"\xC0\x80", true, false},               // overlong
      {"\xED\xA0\x80", true, false},           // surrogate
      {"\xF4\x90\x80\x80", true, false},       // beyond U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeUtf8(c.text, c.complete), c.utf8) << c.text;
}

// The look at a source's start is the same whether the run reads it as a
// stream or, run in parts, by position from the start; reads of later parts
// leave it alone.
TEST(SniffedInput, SeesTheStartReadByPositionAndNothingElse) {
  const std::string gbk = "\xB0\xA1\xB0\xA1 not UTF-8\n";
  const std::string later(SNIFFED_BYTES, 'a');
  std::string prefix;
  bool complete = false;
  SniffedInput input(std::make_unique<testing::MemoryInputFile>(later + gbk, SIZE_MAX, true),
                     prefix, complete);
  ASSERT_TRUE(input.CanReadAt());
  std::string buffer(64, '\0');
  EXPECT_EQ(input.ReadAt(SNIFFED_BYTES, &buffer[0], buffer.size()), static_cast<std::ptrdiff_t>(gbk.size()));
  EXPECT_TRUE(prefix.empty()) << "a read of a later part was taken for the start";
  EXPECT_EQ(input.ReadAt(0, &buffer[0], 10), 10);
  EXPECT_EQ(input.ReadAt(10, &buffer[0], 5), 5);
  EXPECT_EQ(prefix, std::string(15, 'a'));

  std::string gbkPrefix;
  SniffedInput gbkInput(std::make_unique<testing::MemoryInputFile>(gbk, SIZE_MAX, true), gbkPrefix,
                        complete);
  while (gbkInput.ReadAt(gbkPrefix.size(), &buffer[0], 4) > 0) {
  }
  EXPECT_TRUE(complete);
  EXPECT_FALSE(LooksLikeUtf8(gbkPrefix, complete));
}

// One traced line: the source line and what the run writes (null: dropped).
TracedLine Line(const std::string& source, const char* saved) {
  static std::deque<std::string> keep;  // views into it stay valid
  keep.push_back(source);
  const std::string& kept = keep.back();
  keep.push_back(saved != nullptr ? saved : "");
  return {kept, saved != nullptr, keep.back()};
}

std::string Diff(const std::vector<std::pair<std::string, const char*>>& lines, size_t maxHunks = 20) {
  ChangeDiff diff([](std::string_view bytes) { return std::string(bytes); }, maxHunks, 1);
  for (const auto& [source, saved] : lines) diff.Add(Line(source, saved));
  return diff.Finish();
}

TEST(ChangeDiff, HunksWithContextJoinedWhenClose) {
  EXPECT_EQ(Diff({{"a\n", "a\n"}, {"b\n", "b\n"}}), "");
  EXPECT_EQ(Diff({{"a\n", "a\n"}, {"b\n", nullptr}, {"c\n", "c\n"}, {"d\n", "d\n"}}),
            "@@ -1,3 +1,2 @@\n a\n-b\n c\n");
  // Changes two lines apart share a hunk; three apart do not (context 1).
  EXPECT_EQ(Diff({{"a\n", "A\n"}, {"b\n", "b\n"}, {"c\n", "c\n"}, {"d\n", "D\n"}}),
            "@@ -1,4 +1,4 @@\n-a\n+A\n b\n c\n-d\n+D\n");
  EXPECT_EQ(Diff({{"a\n", "A\n"}, {"b\n", "b\n"}, {"c\n", "c\n"}, {"d\n", "d\n"}, {"e\n", "E\n"}}),
            "@@ -1,2 +1,2 @@\n-a\n+A\n b\n@@ -4,2 +4,2 @@\n d\n-e\n+E\n");
  // A line the edits split in two, a line end that alone changes, no last LF.
  EXPECT_EQ(Diff({{"a\n", "x\ny\n"}, {"b\r\n", "b\n"}, {"c", "c!"}}),
            "@@ -1,3 +1,4 @@\n-a\n+x\n+y\n-b\\r\n+b\n-c\n\\ No newline at end of file\n+c!\n"
            "\\ No newline at end of file\n");
  // Only the first hunks are shown.
  EXPECT_EQ(Diff({{"a\n", "A\n"}, {"b\n", "b\n"}, {"c\n", "c\n"}, {"d\n", "d\n"}, {"e\n", "E\n"}}, 1),
            "@@ -1,2 +1,2 @@\n-a\n+A\n b\n...\n");
}

TEST(ChangeDiff, CountsEveryLineEvenPastTheLastHunkShown) {
  ChangeDiff diff([](std::string_view bytes) { return std::string(bytes); }, 0, 3);
  for (const auto& [source, saved] : std::vector<std::pair<std::string, const char*>>{
           {"a\n", "a\n"}, {"b\n", nullptr}, {"c\n", "C\n"}, {"d\n", nullptr}}) {
    diff.Add(Line(source, saved));
  }
  EXPECT_EQ(diff.Finish(), "...\n");
  EXPECT_EQ(diff.counts().read, 4);
  EXPECT_EQ(diff.counts().written, 2);
  EXPECT_EQ(diff.counts().changed, 1);
  EXPECT_EQ(diff.counts().dropped, 2);
}

TEST(PlanJobs, OutputPathsAndTheWalk) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.File("logs/sub"));
  testing::WriteBytes(dir.File("logs/b.txt"), "b");
  testing::WriteBytes(dir.File("logs/sub/a.txt"), "a");
  testing::WriteBytes(dir.File("logs/z.bin"), std::string("z\0", 2));
  const JobPlan plan = PlanJobs({dir.File("logs/"), dir.File("one.txt")}, std::string("out"), true);
  ASSERT_EQ(plan.jobs.size(), 3u);
  EXPECT_EQ(plan.jobs[0].save, "out/logs/b.txt");
  EXPECT_EQ(plan.jobs[1].save, "out/logs/sub/a.txt");
  EXPECT_EQ(plan.jobs[2].save, "out/one.txt");
  ASSERT_EQ(plan.skipped.size(), 1u);
  EXPECT_FALSE(plan.skipped[0].error);
  const JobPlan inPlace = PlanJobs({dir.File("logs")}, std::nullopt, false);
  ASSERT_EQ(inPlace.jobs.size(), 1u) << "without -R a folder is a source like any other";
  EXPECT_EQ(inPlace.jobs[0].save, "");
}

}  // namespace
}  // namespace quillet::cli
