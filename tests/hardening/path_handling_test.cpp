// Paths as users type them: spaces, Chinese names in GBK and in UTF-8, long
// paths, trailing dots and slashes, wildcards, folders, and other spellings
// of the source. Each case runs through the engine and through the quillet
// program; each gets its own report, and a refused run creates nothing and
// leaves the source as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "quillet/code_page.h"
#include "run_expectations.h"
#include "dialog_run.h"
#include "temp_dir.h"
#include "test_options.h"

namespace quillet::testing {
namespace {

namespace fs = std::filesystem;

// Three lines ending in CR LF, in LF and in nothing; both ways of running must count the
// unterminated last line too, giving SOURCE_LINES.
const std::string SOURCE = "\xD6\xD0\xCE\xC4 line\r\nsecond\nthird";  // 中文 in GBK
constexpr size_t SOURCE_LINES = 3;
const std::string GBK_NAME = "\xD6\xD0\xCE\xC4.txt";    // 中文.txt
const std::string GBK_SAVE = "\xB1\xA3\xB4\xE6.txt";    // 保存.txt
const std::string UTF8_NAME = "\xE4\xB8\xAD\xE6\x96\x87.txt";
const std::string UTF8_SAVE = "\xE4\xBF\x9D\xE5\xAD\x98.txt";

// A Success outcome means the save must hold WrittenBack(SOURCE); any other outcome is expected as
// a failed report from the engine and as exit status 1 with a matching English message from the
// program.
struct PathCase {
  const char* what;
  std::string source;  // relative paths are taken from the test folder
  std::string save;
  RunOutcome outcome;
};

// Enters a folder for the lifetime of the object and returns to the previous one on destruction.
// fs::current_path throws if the folder cannot be entered, so a failed construction never
// restores. Copying is deleted so the restore happens exactly once.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::string& path) : previous_(fs::current_path()) {
    fs::current_path(path);
  }
  ~CurrentDirectory() { fs::current_path(previous_); }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  fs::path previous_;
};

// Wraps an argument in single quotes for the shell, turning each embedded quote into '\'' (close,
// escaped quote, reopen), so a'b becomes 'a'\''b'. Inside single quotes nothing else is special,
// so spaces, *, ? and non-ASCII bytes reach the program exactly as typed.
std::string Quoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class PathHandling : public ::testing::Test {
 protected:
  // Every name a case may use as an existing source is written here, along with a folder and three
  // links. link.txt is a relative symbolic link, resolved from its own folder and so independent
  // of the working directory. hard.txt shares the source's data. here points at the test folder
  // itself, so here/source.txt reaches the source through a linked folder.
  void SetUp() override {
    for (const std::string& name : {std::string("source.txt"), std::string("with space.txt"),
                                    GBK_NAME, UTF8_NAME}) {
      WriteBytes(dir.File(name), SOURCE);
    }
    ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0700), 0);
    ASSERT_EQ(symlink("source.txt", dir.File("link.txt").c_str()), 0);
    ASSERT_EQ(link(dir.File("source.txt").c_str(), dir.File("hard.txt").c_str()), 0);
    ASSERT_EQ(symlink(".", dir.File("here").c_str()), 0);
  }

  // An absolute path of exactly `length` bytes under the test folder, its
  // folders made. A source is written there; a save path's file is left to
  // the run.
  std::string SourceOfLength(size_t length) { return PathOfLength(length, 's', true); }
  std::string SavePathOfLength(size_t length) { return PathOfLength(length, 'v', false); }

  // Folder levels of 101 bytes (a slash and 100 'd') are added while more than 120 bytes remain;
  // the last element fills the rest. For example, a 40-byte start and a length of 259 grow to 141,
  // then take a 117-byte name, giving 141 + 1 + 117 = 259. mkdir results are ignored, so later
  // calls reuse the same folders. Each final name stays under 120 bytes.
  std::string PathOfLength(size_t length, char nameByte, bool write) {
    std::string path = dir.path() + "/long";
    mkdir(path.c_str(), 0700);
    while (length - path.size() > 120) {
      path += "/" + std::string(100, 'd');
      mkdir(path.c_str(), 0700);
    }
    path += "/" + std::string(length - path.size() - 1, nameByte);
    if (write) WriteBytes(path, SOURCE);
    return path;
  }

  // The recursive listing does not follow the here link into the folder it points to, so it ends.
  // Comparing it before and after a run shows stray scratch files or removed entries.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      names.insert(entry.path().string());
    }
    return names;
  }

  // Checks what a case left behind, whichever way it was run.
  void ExpectAftermath(const PathCase& c, const std::set<std::string>& before) {
    // A relative source is resolved against the test folder, as it was during the run. A failed
    // case checks the source only when it is a regular file, since missing names and folders have
    // no contents to compare. source.txt is always checked because many cases reach it under other
    // spellings.
    const std::string sourceFile = c.source.front() == '/' ? c.source : dir.File(c.source);
    if (c.outcome == RunOutcome::Success) {
      const std::string saveFile = c.save.front() == '/' ? c.save : dir.File(c.save);
      EXPECT_EQ(ReadBytes(saveFile), WrittenBack(SOURCE));
      EXPECT_EQ(ReadBytes(sourceFile), SOURCE);
      // The save is removed so the listing matches again and the next way of running starts from
      // the same state.
      fs::remove(saveFile);
    } else if (Exists(sourceFile) && fs::is_regular_file(sourceFile)) {
      EXPECT_EQ(ReadBytes(sourceFile), SOURCE);
    }
    EXPECT_EQ(ReadBytes(dir.File("source.txt")), SOURCE);
    EXPECT_EQ(Listing(), before) << "a run left files behind or took some away";
  }

  void RunThroughEngine(const PathCase& c) {
    const std::set<std::string> before = Listing();
    ModifySettings settings;
    settings.sourcePath = c.source;
    settings.savePath = c.save;
    RunReport report;
    {
      CurrentDirectory inTestFolder(dir.path());
      report = RunModification(settings, quillet::testing::GBK);
    }
    if (c.outcome == RunOutcome::Success) {
      ExpectSuccess(report, SOURCE_LINES);
    } else {
      ExpectFailure(report, c.outcome);
    }
    ExpectAftermath(c, before);
  }

  // With the dialog's CR LF line ends, to save what the engine's run saves.
  void RunThroughProgram(const PathCase& c) {
    const std::set<std::string> before = Listing();
    // The output files sit beside the test folder rather than in it, so they never show up in
    // Listing.
    const std::string out = dir.path() + ".out", err = dir.path() + ".err";
    // The C.UTF-8 locale selects the English messages, and -- makes the program read the paths
    // after it as names, not options.
    const std::string command = "cd " + Quoted(dir.path()) + " && LC_ALL=C.UTF-8 " +
                                QUILLET_PROGRAM + " -e GBK --eol crlf -- " + Quoted(c.source) + " " +
                                Quoted(c.save) + " >" + Quoted(out) + " 2>" + Quoted(err);
    const int status = std::system(command.c_str());
    // A shell or program killed by a signal fails the case here, before its exit status is read.
    ASSERT_TRUE(WIFEXITED(status));
    // The program speaks English outside a Chinese locale.
    const std::map<RunOutcome, std::string> english = {
        {RunOutcome::SameFile, "The source file and the save file must not be the same"},
        {RunOutcome::SourceMissing, "The source file does not exist"},
        {RunOutcome::SourceReadError, "The source file could not be read"},
        {RunOutcome::SaveWriteError, "The save file could not be written"},
    };
    if (c.outcome == RunOutcome::Success) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(ReadBytes(out), "");
      EXPECT_EQ(ReadBytes(err), "Finished; lines written: 3\n");
    } else {
      // "quillet: FILE: REASON (OUTCOME)", or "quillet: FILE: OUTCOME" when
      // the system gave no reason; FILE is the source or the save path.
      EXPECT_EQ(WEXITSTATUS(status), 1);
      // Asserted first so that english.at below cannot throw for an outcome without a message.
      ASSERT_EQ(english.count(c.outcome), 1u);
      const std::string error = ReadBytes(err);
      // rfind at position 0 is a prefix test. Either path is accepted because the failure may
      // concern the source or the save.
      const bool namesAFile = error.rfind("quillet: " + c.source + ": ", 0) == 0 ||
                              error.rfind("quillet: " + c.save + ": ", 0) == 0;
      EXPECT_TRUE(namesAFile) << error;
      EXPECT_NE(error.find(english.at(c.outcome)), std::string::npos) << error;
      EXPECT_EQ(ReadBytes(out), "");
    }
    fs::remove(out);
    fs::remove(err);
    ExpectAftermath(c, before);
  }

  // The engine runs before the program for each case. Both start from the same folder because
  // ExpectAftermath removes a successful save.
  void RunBothWays(const std::vector<PathCase>& cases) {
    for (const PathCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ": \"" + c.source + "\" to \"" + c.save + "\"");
      {
        SCOPED_TRACE("engine");
        RunThroughEngine(c);
      }
      {
        SCOPED_TRACE("quillet program");
        RunThroughProgram(c);
      }
    }
  }

  TempDir dir;
};

TEST_F(PathHandling, NamesWithSpacesAndChineseBytesWork) {
  RunBothWays({
      {"spaces", "with space.txt", "saved copy.txt", RunOutcome::Success},
      {"GBK names", GBK_NAME, GBK_SAVE, RunOutcome::Success},
      {"UTF-8 names", UTF8_NAME, UTF8_SAVE, RunOutcome::Success},
  });
}

// 259 and 260 bytes straddle 260 on both sides, and 4000 stays under Linux's 4096-byte path limit.
// The 5000-byte path exceeds that limit, and the 256-byte name exceeds the 255-byte limit for one
// name.
TEST_F(PathHandling, LongPathsWorkUpToTheSystemLimitAndAreRefusedBeyondIt) {
  const std::string tooLong = dir.path() + "/" + std::string(5000, 'n');
  const std::string tooLongName = std::string(256, 'n');
  RunBothWays({
      {"259 bytes to 260", SourceOfLength(259), SavePathOfLength(260), RunOutcome::Success},
      {"260 bytes to 259", SourceOfLength(260), SavePathOfLength(259), RunOutcome::Success},
      {"1000 bytes to 4000", SourceOfLength(1000), SavePathOfLength(4000), RunOutcome::Success},
      {"a source path beyond the system's limit", tooLong, "save.txt", RunOutcome::SourceMissing},
      {"a save path beyond the system's limit", "source.txt", tooLong, RunOutcome::SaveWriteError},
      {"a source name of 256 bytes", tooLongName, "save.txt", RunOutcome::SourceMissing},
      {"a save name of 256 bytes", "source.txt", tooLongName, RunOutcome::SaveWriteError},
  });
}

// A trailing dot is kept as part of the name, so source.txt. is a different entry. folder/ exists
// but cannot be read as a file.
TEST_F(PathHandling, TrailingDotsAndSlashesNameOtherEntriesOrNone) {
  RunBothWays({
      {"a trailing dot names another, missing file", "source.txt.", "save.txt",
       RunOutcome::SourceMissing},
      {"a trailing dot on the save path names a new file", "source.txt", "source.txt.",
       RunOutcome::Success},
      {"a file with a trailing slash", "source.txt/", "save.txt", RunOutcome::SourceMissing},
      {"a folder with a trailing slash", "folder/", "save.txt", RunOutcome::SourceReadError},
      {"a save path with a trailing slash", "source.txt", "save.txt/", RunOutcome::SaveWriteError},
      {"a save path that is a folder", "source.txt", "folder", RunOutcome::SaveWriteError},
      {"a save path that is a folder, with a slash", "source.txt", "folder/",
       RunOutcome::SaveWriteError},
      {"a save path in a missing folder", "source.txt", "missing/save.txt",
       RunOutcome::SaveWriteError},
  });
}

// A wildcard that matches passes the existence test, and opening the typed
// name then fails: no file has that name.
TEST_F(PathHandling, WildcardsInTheLastElementPassTheExistenceTestOnlyWhenTheyMatch) {
  // Quoted keeps the shell from expanding the patterns, so the program sees them as typed.
  RunBothWays({
      {"* matching", "sou*.txt", "save.txt", RunOutcome::SourceReadError},
      {"* matching in the middle", "sou*ce.txt", "save.txt", RunOutcome::SourceReadError},
      {"? matching", "source.tx?", "save.txt", RunOutcome::SourceReadError},
      {"* alone", "./*", "save.txt", RunOutcome::SourceReadError},
      {"* matching a Chinese name", "\xE4\xB8\xAD*", "save.txt", RunOutcome::SourceReadError},
      {"* matching nothing", "nothing*.txt", "save.txt", RunOutcome::SourceMissing},
      {"? matching nothing", "?.txt", "save.txt", RunOutcome::SourceMissing},
      {"a wildcard in a folder name is no pattern", "fold*/source.txt", "save.txt",
       RunOutcome::SourceMissing},
  });
}

// Besides different spellings of one path, these cases use symbolic and hard links. A hard link is
// a second name for the same file, not a spelling of its path.
TEST_F(PathHandling, EverySpellingOfTheSourceIsRefusedAsTheSaveFile) {
  const std::string absolute = dir.File("source.txt");
  RunBothWays({
      {"the same text", "source.txt", "source.txt", RunOutcome::SameFile},
      {"./ in front", "source.txt", "./source.txt", RunOutcome::SameFile},
      {"through a folder and back", "source.txt", "folder/../source.txt", RunOutcome::SameFile},
      {"doubled slashes", "source.txt", "folder//..//source.txt", RunOutcome::SameFile},
      {"absolute against relative", absolute, "source.txt", RunOutcome::SameFile},
      {"relative against absolute", "source.txt", absolute, RunOutcome::SameFile},
      {"absolute with /./", absolute, dir.path() + "/./source.txt", RunOutcome::SameFile},
      {"a symbolic link to the source", "source.txt", "link.txt", RunOutcome::SameFile},
      {"the source through a link, saved to the file", "link.txt", "source.txt",
       RunOutcome::SameFile},
      {"a hard link to the source", "source.txt", "hard.txt", RunOutcome::SameFile},
      {"through a linked folder", "source.txt", "here/source.txt", RunOutcome::SameFile},
  });
  // hard.txt shares the source's data, so its unchanged bytes show that no case wrote through the
  // hard link.
  EXPECT_EQ(ReadBytes(dir.File("hard.txt")), SOURCE);
}

}  // namespace
}  // namespace quillet::testing
