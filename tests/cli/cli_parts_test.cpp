// The parts of the command beside the parser: the progress line, the UTF-8
// look at a source's start, the diff of a dry run, the plan of many files,
// name patterns and the Windows command line's words.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "change_diff.h"
#include "command_line_words.h"
#include "job_plan.h"
#include "memory_files.h"
#include "name_glob.h"
#include "progress_meter.h"
#include "source_hints.h"
#include "temp_dir.h"
#include "text_columns.h"

namespace quillet::cli {
namespace {

TEST(ProgressLine, BytesSpeedTimeLeftAndFiles) {
  // Worked numbers for the first case: 12 of 128 MiB is 9.4%, shown as 9%; 12 MiB in 0.25 s is 48
  // MiB/s; the remaining 116 MiB at 48 MiB/s is about 2.4 s, shown as 2s. The file part shows up
  // only when there is more than one file. An unknown total (-1) leaves out the total, the percent
  // and the time left. Below 1 KiB, bytes are shown whole ("1000 B"). In the last case, 999 s left
  // reads 16m39s.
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

// A column count of 0 means no limit. As the columns shrink, the byte counts and the speed go
// first, then the time left, then the file part; the percent goes last. With an unknown total and
// only 5 columns, nothing fits and the line is empty. With the Chinese words, "12.0 MiB  文件 2/8"
// takes 8 + 2 + 4 + 4 = 18 columns, so at 17 the size is dropped.
TEST(ProgressLine, ShortenedToTheColumnsGivenLeastNeededPartFirst) {
  const ProgressWords chinese{"剩余 %s", "文件 %d/%d"};
  const struct {
    int64_t total;
    size_t columns;
    const ProgressWords& words;
    const char* line;
  } cases[] = {
      {128 << 20, 0, {}, "12.0 MiB / 128.0 MiB  9%  48.0 MiB/s  2s left  file 2/8"},
      {128 << 20, 40, {}, "9%  2s left  file 2/8"},
      {128 << 20, 19, {}, "9%  file 2/8"},
      {128 << 20, 8, {}, "9%"},
      {-1, 19, {}, "12.0 MiB  file 2/8"},
      {-1, 5, {}, ""},
      {128 << 20, 0, chinese, "12.0 MiB / 128.0 MiB  9%  48.0 MiB/s  剩余 2s  文件 2/8"},
      // 文件 takes four columns, not six bytes.
      {-1, 18, chinese, "12.0 MiB  文件 2/8"},
      {-1, 17, chinese, "文件 2/8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Every case reports 12 MiB done in 0.25 s on file 2 of 8, and measures the width with
    // Utf8Columns.
    const std::string line =
        ProgressLine(12u << 20, c.total, 0.25, 2, 8, c.words, c.columns, Utf8Columns);
    EXPECT_EQ(line, c.line);
    if (c.columns > 0) {
      // Whatever the exact text, a limited line must fit in its columns as Utf8Columns counts
      // them.
      EXPECT_LE(Utf8Columns(line), c.columns);
    }
  }
}

TEST(ProgressMeter, WritesNothingButMessagesWhenNotShown) {
  std::string written;
  {
    // The false argument keeps the meter hidden: FileStarted and Advance add nothing to the sink,
    // and only Print's text arrives.
    ProgressMeter meter({[&written](std::string_view text) { written += text; }, nullptr, nullptr, {}},
                        false, 100, 1);
    meter.FileStarted();
    meter.Advance(50);
    meter.Print("note\n");
  }
  EXPECT_EQ(written, "note\n");
}

// A multi-byte character cut off at the end is accepted only when complete is false, that is, when
// more bytes may follow the text that was looked at.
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
  // SNIFFED_BYTES of 'a' are followed by a line that is not UTF-8, so that line sits beyond the
  // sniffed start.
  const std::string later(SNIFFED_BYTES, 'a');
  std::string prefix;
  bool complete = false;
  SniffedInput input(std::make_unique<testing::MemoryInputFile>(later + gbk, SIZE_MAX, true),
                     prefix, complete);
  ASSERT_TRUE(input.CanReadAt());
  std::string buffer(64, '\0');
  // A read at SNIFFED_BYTES returns the rest of the source but must not be stored as the start.
  EXPECT_EQ(input.ReadAt(SNIFFED_BYTES, &buffer[0], buffer.size()), static_cast<std::ptrdiff_t>(gbk.size()));
  EXPECT_TRUE(prefix.empty()) << "a read of a later part was taken for the start";
  EXPECT_EQ(input.ReadAt(0, &buffer[0], 10), 10);
  EXPECT_EQ(input.ReadAt(10, &buffer[0], 5), 5);
  // Reads at 0 and then at 10 follow on from each other, so the prefix grows to their 15 bytes.
  EXPECT_EQ(prefix, std::string(15, 'a'));

  std::string gbkPrefix;
  SniffedInput gbkInput(std::make_unique<testing::MemoryInputFile>(gbk, SIZE_MAX, true), gbkPrefix,
                        complete);
  // Each 4-byte read starts where the prefix ends, until the source runs out. The whole line thus
  // lands in the prefix, and complete is set at the end of the file.
  while (gbkInput.ReadAt(gbkPrefix.size(), &buffer[0], 4) > 0) {
  }
  EXPECT_TRUE(complete);
  EXPECT_FALSE(LooksLikeUtf8(gbkPrefix, complete));
}

// One traced line: the source line and what the run writes (null: dropped).
TracedLine Line(const std::string& source, const char* saved) {
  // A deque's push_back does not move the elements already in it, so the string_views held by
  // earlier TracedLines stay valid across calls.
  static std::deque<std::string> keep;  // views into it stay valid
  keep.push_back(source);
  const std::string& kept = keep.back();
  keep.push_back(saved != nullptr ? saved : "");
  // A null saved line becomes a dropped line with an empty text.
  return {kept, saved != nullptr, keep.back()};
}

std::string Diff(const std::vector<std::pair<std::string, const char*>>& lines, size_t maxHunks = 20) {
  // The lambda shows the bytes unchanged; maxHunks limits the hunks printed, and the last argument
  // is the context of one line.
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
  // With no hunks allowed, only "..." is printed, yet all four lines are counted: a and C are
  // written, c to C is the one change, and b and d are dropped.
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
  // one.txt is never created, yet it becomes a job: a source named directly is planned without a
  // check here.
  std::filesystem::create_directories(dir.File("logs/sub"));
  testing::WriteBytes(dir.File("logs/b.txt"), "b");
  testing::WriteBytes(dir.File("logs/sub/a.txt"), "a");
  testing::WriteBytes(dir.File("logs/z.bin"), std::string("z\0", 2));
  const JobPlan plan = PlanJobs({dir.File("logs/"), dir.File("one.txt")}, std::string("out"), true);
  ASSERT_EQ(plan.jobs.size(), 3u);
  // The folder's own name is kept under the output folder, and the walk lists b.txt before
  // sub/a.txt.
  EXPECT_EQ(plan.jobs[0].save, "out/logs/b.txt");
  EXPECT_EQ(plan.jobs[1].save, "out/logs/sub/a.txt");
  EXPECT_EQ(plan.jobs[2].save, "out/one.txt");
  ASSERT_EQ(plan.skipped.size(), 1u);
  // z.bin, whose bytes include a NUL, is the one file of the folder that is not planned; it is
  // skipped without an error.
  EXPECT_FALSE(plan.skipped[0].error);
  // Without the walk, the folder is planned as a single source, and with no output folder its save
  // path is empty.
  const JobPlan inPlace = PlanJobs({dir.File("logs")}, std::nullopt, false);
  ASSERT_EQ(inPlace.jobs.size(), 1u) << "without -R a folder is a source like any other";
  EXPECT_EQ(inPlace.jobs[0].save, "");
}

TEST(PlanJobs, TheWalkPassesOverHiddenNamesBackupsAndWhatTheRulesLeaveOut) {
  testing::TempDir dir;
  for (const char* folder : {"t/.git", "t/sub", "t/cache"}) std::filesystem::create_directories(dir.File(folder));
  for (const char* file : {"t/a.txt", "t/a.txt.bak", "t/.env", "t/.git/config", "t/sub/b.log",
                           "t/sub/.b.log.quillet-Ab12Cd", "t/cache/c.txt"}) {
    testing::WriteBytes(dir.File(file), "x\n");
  }
  const auto taken = [&dir](const FileRules& rules) {
    std::vector<std::string> names;
    for (const FileJob& job : PlanJobs({dir.File("t")}, std::nullopt, true, rules).jobs) {
      // Names are reduced to their path below t/, which is the form the expected lists use.
      names.push_back(job.source.substr(dir.File("t/").size()));
    }
    return names;
  };
  using Names = std::vector<std::string>;
  // By default, hidden names (.env and the .git folder) and the dotted temporary file are passed
  // over, but the .bak file is taken.
  EXPECT_EQ(taken({}), (Names{"a.txt", "a.txt.bak", "cache/c.txt", "sub/b.log"}));
  // With hidden names allowed, .env and .git/config come in, sorted by bytes before "a.txt", but
  // the dotted temporary file still stays out.
  EXPECT_EQ(taken({true, {}, {}, {}, "", false}),
            (Names{".env", ".git/config", "a.txt", "a.txt.bak", "cache/c.txt", "sub/b.log"}));
  EXPECT_EQ(taken({false, {"*.txt", "*.log"}, {}, {}, ".bak", true}),
            (Names{"a.txt", "cache/c.txt", "sub/b.log"}));
  // The exclude patterns remove a.txt.bak and sub/b.log, and the folder pattern cach? leaves out
  // the whole cache folder.
  EXPECT_EQ(taken({false, {}, {"*.bak", "b.*"}, {"cach?"}, "", false}), Names{"a.txt"});
  // Named one by one, a backup is left out with a note; other files are taken.
  const JobPlan named = PlanJobs({dir.File("t/a.txt"), dir.File("t/a.txt.bak")}, std::nullopt, false,
                                 {false, {}, {"*.txt"}, {}, ".bak", true});
  ASSERT_EQ(named.jobs.size(), 1u);
  EXPECT_EQ(named.jobs[0].source, dir.File("t/a.txt"));
  ASSERT_EQ(named.skipped.size(), 1u);
  EXPECT_EQ(named.skipped[0].reason, SkipReason::Backup);
}

TEST(NameMatches, ShellPatterns) {
  const struct {
    const char* glob;
    const char* name;
    bool ignoreCase;
    bool matches;
  } cases[] = {
      {"*.txt", "a.txt", false, true},       {"*.txt", "a.txt.bak", false, false},
      {"*.txt", ".txt", false, true},        {"*.TXT", "a.txt", false, false},
      {"*.TXT", "a.txt", true, true},        {"a?c", "abc", false, true},
      {"a?c", "ac", false, false},           {"?.txt", "错.txt", false, true},
      {"*错*", "有错误", false, true},         {"[ab]*", "b1", false, true},
      {"[!ab]*", "b1", false, false},        {"[a-c]x", "bx", false, true},
      {"[a-c]x", "dx", false, false},        {"file[1]", "file[1]", false, false},
      {"file[[]1]", "file[1]", false, true}, {"a[", "a[", false, true},
      {"*a*b*", "xxaxxbxx", false, true},    {"*a*b", "xxaxxbxxc", false, false},
      {"", "", false, true},                 {"*", "", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameMatches(c.glob, c.name, c.ignoreCase), c.matches) << c.glob << " " << c.name;
  }
}

TEST(SplitCommandLine, QuotesBackslashesAndWhichWildcardsWereTyped) {
  const struct {
    const char* line;
    std::vector<std::string> words;
    std::vector<bool> wildcards;
  } cases[] = {
      {"quillet-cli.exe *.txt -o out", {"*.txt", "-o", "out"}, {true, false, false}},
      {"\"C:\\Program Files\\q.exe\" \"*.txt\" a?.log", {"*.txt", "a?.log"}, {false, true}},
      {"q \"my file\"*.txt", {"my file*.txt"}, {true}},
      {"q  a\\\\\"b c\" d\\e", {"a\\b c", "d\\e"}, {false, false}},
      {"q a\\\"b", {"a\"b"}, {false}},
      {"q \"a\"\"b\" \"\"", {"a\"b", ""}, {false, false}},
      {"q\t-f\t\"*\"", {"-f", "*"}, {false, false}},
      {"q", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> words;
    std::vector<bool> wildcards;
    for (const CommandWord& word : SplitCommandLine(c.line)) {
      words.push_back(word.text);
      wildcards.push_back(word.wildcard);
    }
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(wildcards, c.wildcards);
  }
}

}  // namespace
}  // namespace quillet::cli
