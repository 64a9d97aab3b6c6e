// The quillet program over streams and many files: pipelines, output
// folders, in-place edits and their interruption by signals, dry runs, line
// ends, progress and the warnings about a source.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "program_shell.h"
#include "temp_dir.h"

// Handed to posix_spawn below, so the spawned program gets the same environment as this process,
// including LC_ALL and PATH.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using quillet::testing::Exists;
using quillet::testing::ReadBytes;
using quillet::testing::TempDir;
using quillet::testing::WriteBytes;
using quillet::testing::Outcome;
using quillet::testing::Shell;

// Every path under the folder with its bytes.
std::map<std::string, std::string> Listing(const std::string& folder) {
  // Keys are paths relative to the folder, such as "logs/deep/er/low.txt", kept in std::map's
  // byte-wise order. Anything that is not a regular file maps to the marker "(folder)" instead of
  // bytes, so one map compares both the tree's shape and its contents. The iterator throws if the
  // folder does not exist.
  std::map<std::string, std::string> listing;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    listing[name] = entry.is_regular_file() ? ReadBytes(entry.path().string()) : "(folder)";
  }
  return listing;
}

// Whether process `pid` has a file of `folder` open for writing: a temporary
// file, named or not (an unnamed one shows as "FOLDER/#INODE (deleted)").
bool WritesIn(pid_t pid, const std::string& folder) {
  // The error_code overloads keep a process that has already exited from throwing. The directory
  // then reads as empty and the answer is false. An fd whose link cannot be read is skipped.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (error) continue;
    // rfind(prefix, 0) == 0 is a starts-with test, so it matches an unnamed temporary file as
    // "FOLDER/#INODE". A named one is recognised by ".quillet-" anywhere in its target path.
    if (target.rfind(folder + "/#", 0) == 0 || target.find(".quillet-") != std::string::npos) return true;
  }
  return false;
}

// Every line ends in CR LF. Only the first line holds the GBK form of the word that WARNING types
// in UTF-8, so filtering on WARNING with -e GBK keeps exactly one line.
const std::string GBK_SOURCE =
    "\xB4\xC5\xC5\xCC\xBE\xAF\xB8\xE6: full\r\n"  // 磁盘警告: full
    "all fine\r\n"
    "error \xB4\xED\xCE\xF3\r\n";                 // error 错误
const std::string WARNING = "\xE8\xAD\xA6\xE5\x91\x8A";  // 警告 typed in UTF-8

TEST(QuilletStreams, EveryKindOfStreamServesAsSourceAndSave) {
  TempDir dir;
  WriteBytes(dir.File("in.txt"), GBK_SOURCE);
  // The one kept line, with the head "> " added and its CR LF turned into LF by --eol lf.
  const std::string expected = "> \xB4\xC5\xC5\xCC\xBE\xAF\xB8\xE6: full\n";
  const std::string edit = "-e GBK -f " + WARNING + " --add-head \"> \" --eol lf";
  // Each script feeds the same source through a different kind of stream. In the FIFO case the
  // writer runs in the background, and the final ';' runs rm whether or not the program succeeded.
  const struct {
    const char* name;
    std::string script;
  } cases[] = {
      {"pipe in, pipe out", "cat in.txt | $Q " + edit + " - - | cat"},
      {"redirected standard input", "$Q " + edit + " - - < in.txt"},
      {"/dev/stdin", "cat in.txt | $Q " + edit + " /dev/stdin -"},
      {"FIFO", "mkfifo fifo && (cat in.txt > fifo &) && $Q " + edit + " fifo -; rm fifo"},
      {"pipe into a save file", "cat in.txt | $Q " + edit + " - saved.txt && cat saved.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome result = Shell(dir, c.script);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, expected) << "only the data on standard output";
    // The finish report goes to standard error even when the data goes to standard output, so the
    // two never mix in a pipe.
    EXPECT_EQ(result.err, "Finished; lines written: 1\n");
    // Removed after every case, so the save-file case leaves nothing for later cases to see.
    // Removing a file that is not there is no error.
    fs::remove(dir.File("saved.txt"));
  }
  // A round trip: LF out of one run, CR LF back out of the next.
  const Outcome roundTrip = Shell(dir, "$Q -q -e GBK --eol lf in.txt - | $Q -q -e GBK --eol crlf - -");
  EXPECT_EQ(roundTrip.out, GBK_SOURCE);
  EXPECT_EQ(roundTrip.err, "");
}

TEST(QuilletManyFiles, AFailedFileIsReportedAndTheOthersAreWritten) {
  TempDir dir;
  WriteBytes(dir.File("a.txt"), "a1\r\nskip\r\n");
  WriteBytes(dir.File("b.txt"), "b1\r\n");
  fs::create_directory(dir.File("folder"));
  // Four sources run with two jobs: a good file, a missing file, a folder and another good file.
  // The checks below look for each report with find, and only the summary is pinned to the end.
  // The out/new folder does not exist beforehand.
  const Outcome result =
      Shell(dir, "$Q -f 1 --jobs 2 a.txt missing.txt folder b.txt --out-dir out/new");
  EXPECT_EQ(result.exitCode, 1);
  // -f 1 keeps lines holding "1", so only "a1\r\n" survives from a.txt. Its CR LF stays because no
  // --eol is given.
  EXPECT_EQ(ReadBytes(dir.File("out/new/a.txt")), "a1\r\n");
  EXPECT_EQ(ReadBytes(dir.File("out/new/b.txt")), "b1\r\n");
  EXPECT_NE(result.err.find("quillet: missing.txt: The source file does not exist\n"),
            std::string::npos) << result.err;
  EXPECT_NE(result.err.find("quillet: folder: Is a directory (The source file could not be read)\n"),
            std::string::npos) << result.err;
  EXPECT_NE(result.err.find("a.txt: Finished; lines written: 1\n"), std::string::npos);
  // This takes the last line of standard error. rfind starts at size()-2 to skip the final
  // newline, so for "x\n4 files, 2 failed\n" it finds index 1 and substr(2) is the summary. With a
  // single line, npos + 1 wraps to 0 and the whole text is compared. The count includes the failed
  // sources.
  EXPECT_EQ(result.err.substr(result.err.rfind('\n', result.err.size() - 2) + 1),
            "4 files, 2 failed\n");
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(Exists(dir.File("out/new/missing.txt")));

  // out2 is a fresh folder. With -q, a run without errors prints nothing, not even the summary.
  const Outcome quiet = Shell(dir, "$Q -q a.txt b.txt --out-dir out2");
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.err, "");
  // Two sources with the same base name would both be saved as out3/a.txt. The second, x/a.txt, is
  // refused. Exit code 1 marks an error during the run, as opposed to 2 for bad usage.
  const Outcome clash = Shell(dir, "mkdir -p x && cp a.txt x/ && $Q -q a.txt x/a.txt -o out3");
  EXPECT_EQ(clash.exitCode, 1);
  EXPECT_NE(clash.err.find("x/a.txt: out3/a.txt is the save file of another source too"),
            std::string::npos) << clash.err;
}

TEST(QuilletManyFiles, RecursiveWalksFoldersKeepingPathsAndSkipsBinaryFiles) {
  TempDir dir;
  fs::create_directories(dir.File("logs/deep/er"));
  WriteBytes(dir.File("logs/top.txt"), "t\r\n");
  WriteBytes(dir.File("logs/deep/er/low.txt"), "l\n");
  // The length 8 is needed because a plain C string would stop at the NUL and write only "GIF".
  // That NUL byte is what makes the file binary.
  WriteBytes(dir.File("logs/deep/image.bin"), std::string("GIF\0data", 8));
  // Starts with a dot and carries ".quillet-". The expected listing below has no entry for it.
  WriteBytes(dir.File("logs/.top.txt.quillet-Ab12Cd"), "left by a killed run\n");
  // -R walks logs and keeps its path under out, so files land in out/logs/... rather than directly
  // in out.
  const Outcome result = Shell(dir, "$Q -R logs --out-dir out");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Listing(dir.File("out")),
            (std::map<std::string, std::string>{{"logs", "(folder)"},
                                                {"logs/top.txt", "t\r\n"},
                                                {"logs/deep", "(folder)"},
                                                {"logs/deep/er", "(folder)"},
                                                {"logs/deep/er/low.txt", "l\n"}}));
  EXPECT_NE(result.err.find("logs/deep/image.bin: skipped (binary file)\n"), std::string::npos)
      << result.err;
  // Only the two written files are counted. The skipped binary and the leftover temporary file do
  // not count.
  EXPECT_NE(result.err.find("2 files, 0 failed\n"), std::string::npos) << result.err;
}

// A project folder as people have them: version control, hidden files,
// backups of an earlier run and a temporary file left by a killed one.
TEST(QuilletManyFiles, TheWalkTakesWhatTheRulesLetThrough) {
  // The same tree is rebuilt in a fresh TempDir for each case, and once more for the in-place
  // runs.
  const std::map<std::string, std::string> tree = {
      {"p/a.txt", "a\n"},          {"p/b.log", "b\n"},
      {"p/.env", "e\n"},           {"p/.git/config", "[core]\n"},
      {"p/.git/HEAD", "ref\n"},    {"p/sub/c.txt", "c\r\n"},
      {"p/sub/c.txt.bak", "old\n"}, {"p/sub/.c.txt.quillet-Ab12Cd", "left\n"},
      {"p/build/d.txt", "d\n"},
  };
  // The expected paths follow Listing's sorted order, so they are sorted byte-wise: ".env" before
  // ".git/HEAD" before ".git/config" (since 'H' < 'c') before "a.txt". --hidden still does not
  // take sub/.c.txt.quillet-Ab12Cd. In the last case, "?.log" matches b.log because ? is one
  // character, "b*" drops build, and sub goes by name, which takes c.txt.bak with it.
  const struct {
    const char* options;
    std::vector<std::string> taken;  // under out/p
  } cases[] = {
      {"", {"a.txt", "b.log", "build/d.txt", "sub/c.txt", "sub/c.txt.bak"}},
      {"--hidden",
       {".env", ".git/HEAD", ".git/config", "a.txt", "b.log", "build/d.txt", "sub/c.txt",
        "sub/c.txt.bak"}},
      {"--include \"*.txt\"", {"a.txt", "build/d.txt", "sub/c.txt"}},
      {"--include \"*.txt\" --include \"*.log\" --exclude-dir build", {"a.txt", "b.log", "sub/c.txt"}},
      {"--exclude \"*.bak\" --exclude \"?.log\" --exclude-dir \"b*\" --exclude-dir sub", {"a.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    // A fresh folder per case, so an earlier case's out folder cannot add files to this one's
    // listing.
    TempDir dir;
    for (const auto& [path, bytes] : tree) {
      fs::create_directories(fs::path(dir.File(path)).parent_path());
      WriteBytes(dir.File(path), bytes);
    }
    const Outcome result = Shell(dir, std::string("$Q -q -R ") + c.options + " p --out-dir out");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::vector<std::string> taken;
    // Folders, marked "(folder)" by Listing, are dropped so that only file paths are compared.
    for (const auto& [path, bytes] : Listing(dir.File("out/p"))) {
      if (bytes != "(folder)") taken.push_back(path);
    }
    EXPECT_EQ(taken, c.taken);
  }

  // In place with a backup, twice: the second run edits the files again
  // and neither the backups nor anything hidden.
  TempDir dir;
  for (const auto& [path, bytes] : tree) {
    fs::create_directories(fs::path(dir.File(path)).parent_path());
    WriteBytes(dir.File(path), bytes);
  }
  // Each run writes the current bytes to NAME.bak and then edits the file. The second run skips
  // the .bak files made by the first, and it skips the hidden files, so both runs count the same
  // four files.
  for (int run = 0; run < 2; ++run) {
    const Outcome result = Shell(dir, "$Q -R --add-head \">\" --in-place=.bak p");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("4 files, 0 failed\n"), std::string::npos) << result.err;
  }
  // Starting from the tree means the hidden files and the leftover must come out unchanged. For
  // each edited file, p/a.txt for example ends as ">>a\n" with p/a.txt.bak holding ">a\n". The old
  // p/sub/c.txt.bak "old\n" is overwritten by a backup of c.txt.
  std::map<std::string, std::string> expected = tree;
  for (const char* file : {"p/a.txt", "p/b.log", "p/sub/c.txt", "p/build/d.txt"}) {
    expected[std::string(file) + ".bak"] = ">" + tree.at(file);
    expected[file] = ">>" + tree.at(file);
  }
  std::map<std::string, std::string> after;
  // The whole TempDir can be listed because Shell writes its output files beside the folder, not
  // inside it.
  for (const auto& [path, bytes] : Listing(dir.path())) {
    if (bytes != "(folder)") after[path] = bytes;
  }
  EXPECT_EQ(after, expected);

  // Named one by one, a file ending in the suffix is passed over with a note.
  const Outcome named = Shell(dir, "$Q --add-head \">\" --in-place=.bak p/a.txt p/a.txt.bak");
  EXPECT_EQ(named.exitCode, 0) << named.err;
  EXPECT_NE(named.err.find("p/a.txt.bak: skipped (ends in the backup suffix .bak)\n"),
            std::string::npos) << named.err;
  EXPECT_NE(named.err.find("1 file, 0 failed\n"), std::string::npos) << named.err;
  EXPECT_EQ(ReadBytes(dir.File("p/a.txt.bak")), ">>a\n");
}

// Root may write any file; a read-only save is still refused, as for everyone.
TEST(QuilletSave, AReadOnlySaveFileIsRefused) {
  TempDir dir;
  WriteBytes(dir.File("in.txt"), "new\n");
  WriteBytes(dir.File("save.txt"), "old\n");
  WriteBytes(dir.File("source.txt"), "old\n");
  ::chmod(dir.File("save.txt").c_str(), 0444);
  ::chmod(dir.File("source.txt").c_str(), 0444);
  // A read-only save file is reported as a write failure with exit code 1, and its old bytes stay.
  const Outcome save = Shell(dir, "$Q in.txt save.txt");
  EXPECT_EQ(save.exitCode, 1);
  EXPECT_EQ(save.err, "quillet: save.txt: Permission denied (The save file could not be written)\n");
  EXPECT_EQ(ReadBytes(dir.File("save.txt")), "old\n");
  // Here the source is also the save file. The read-only mode makes the run fail in the same way,
  // and the source keeps "old\n".
  const Outcome inPlace = Shell(dir, "$Q --add-head x --in-place source.txt");
  EXPECT_EQ(inPlace.exitCode, 1);
  EXPECT_NE(inPlace.err.find("source.txt: Permission denied"), std::string::npos) << inPlace.err;
  EXPECT_EQ(ReadBytes(dir.File("source.txt")), "old\n");
  ::chmod(dir.File("save.txt").c_str(), 0644);
  // After restoring 0644 the same command succeeds, which shows the refusal came from the mode
  // alone.
  EXPECT_EQ(Shell(dir, "$Q -q in.txt save.txt").exitCode, 0) << "writable again";
  EXPECT_EQ(ReadBytes(dir.File("save.txt")), "new\n");
}

TEST(QuilletInPlace, EditsEachSourceWithOrWithoutABackup) {
  const struct {
    const char* name;
    const char* option;
    std::map<std::string, std::string> after;
  } cases[] = {
      {"no backup", "--in-place", {{"a.txt", "> a\n"}, {"same.txt", "> kept\r\n"}}},
      {"backup", "--in-place=.orig",
       {{"a.txt", "> a\n"}, {"a.txt.orig", "a\n"}, {"same.txt", "> kept\r\n"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir.File("a.txt"), "a\n");
    WriteBytes(dir.File("same.txt"), "> kept\r\n");
    ::chmod(dir.File("a.txt").c_str(), 0604);
    struct stat before, after;
    ::stat(dir.File("same.txt").c_str(), &before);
    const Outcome result = Shell(dir, std::string("$Q -r \"> \" -t \"\" --add-head \"> \" ") +
                                          c.option + " a.txt same.txt");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Listing(dir.path()), c.after);
    ::stat(dir.File("a.txt").c_str(), &after);
    // & 07777 keeps the permission bits and the setuid, setgid and sticky bits, and drops the
    // file-type bits of st_mode.
    EXPECT_EQ(after.st_mode & 07777, 0604u) << "the mode is kept";
    ::stat(dir.File("same.txt").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << "a file whose result equals it is not rewritten";
    EXPECT_NE(result.err.find("same.txt: unchanged\n"), std::string::npos) << result.err;
  }
}

// Starts the program on a large file in place, waits for its temporary file
// and sends the signal: the run stops, the source is as it was and nothing is
// left beside it.
TEST(QuilletInPlace, ASignalMidRunLeavesTheSourceAsItWas) {
  std::string block;
  // 4096 numbered lines per block, repeated until the source reaches at least 64 MiB, so the run
  // lasts long enough to be interrupted part-way.
  for (int k = 0; k < 4096; ++k) block += "line " + std::to_string(k) + " of a large file\r\n";
  std::string source;
  while (source.size() < 64u * 1024 * 1024) source += block;
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    WriteBytes(dir.File("big.txt"), source);
    const std::string path = dir.File("big.txt");
    // The program is started directly rather than through Shell, so its pid is known and can be
    // signalled and waited for.
    std::vector<std::string> args = {QUILLET_PROGRAM, "-r", "line", "-t", "LINE", "--add-tail", "!",
                                     "--in-place=.bak", path};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Standard error goes to /dev/null so the program's reports stay out of the test's output.
    // Standard output is inherited.
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, QUILLET_PROGRAM, &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    ASSERT_EQ(spawned, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every millisecond, for up to 30 seconds, until the program holds a temporary file open
    // in the folder. After the deadline the signal is sent anyway, and the checks below then
    // report the result.
    while (!WritesIn(pid, dir.path()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Lets the run get further into its temporary file before the signal arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // WIFEXITED above requires the program to end by exit after handling the signal, not to be
    // killed by it. 128 + signal gives 130 for SIGINT (2) and 143 for SIGTERM (15).
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << "the run ended before the signal came";
    // Compares with == inside EXPECT_TRUE so that a failure does not print 64 MiB of bytes.
    EXPECT_TRUE(ReadBytes(path) == source) << "the source changed";
    // Only big.txt may remain: no temporary file and no big.txt.bak.
    EXPECT_EQ(Listing(dir.path()).size(), 1u) << "a temporary file or a backup was left";
  }
}

TEST(QuilletDryRun, ShowsTheChangesAndWritesNothing) {
  TempDir dir;
  std::string source = "drop 1\r\n";
  // k % 9 == 3 holds for k = 3 and k = 12, so exactly those two keep lines end in " #" and are
  // changed by the replace.
  for (int k = 2; k <= 12; ++k) source += "keep " + std::to_string(k) + (k % 9 == 3 ? " #" : "") + "\r\n";
  source += "\xB4\xED\xCE\xF3 #\r\n"  // 错误
            "bad \xFF #\r\n"          // no GBK character
            "last";
  WriteBytes(dir.File("a.txt"), source);
  const auto before = Listing(dir.path());
  // The filter keeps lines holding keep, the UTF-8 word, bad or last, so "drop 1" is the only line
  // dropped. Then every # becomes #!.
  const std::string edits = "-e GBK -f \"keep;;\xE9\x94\x99\xE8\xAF\xAF;;bad;;last\" -r \"#\" -t \"#!\"";
  const Outcome result = Shell(dir, "$Q -n " + edits + " a.txt out.txt");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "--- a.txt\n"
            "+++ out.txt\n"
            "@@ -1,6 +1,5 @@\n"
            "-drop 1\n"
            " keep 2\n"
            "-keep 3 #\n"
            "+keep 3 #!\n"
            " keep 4\n"
            " keep 5\n"
            " keep 6\n"
            "@@ -9,7 +8,7 @@\n"
            " keep 9\n"
            " keep 10\n"
            " keep 11\n"
            "-keep 12 #\n"
            "+keep 12 #!\n"
            "-\xE9\x94\x99\xE8\xAF\xAF #\n"
            "+\xE9\x94\x99\xE8\xAF\xAF #!\n"
            "-bad \\xFF #\n"
            "+bad \\xFF #!\n"
            " last\n"
            "\\ No newline at end of file\n");
  // 15 lines are read: drop 1, eleven keep lines and three more. 14 are written after one is
  // dropped. 4 change: keep 3, keep 12 and the two lines after it that end in #.
  EXPECT_EQ(result.err, "a.txt: lines read 15, written 14, changed 4, dropped 1\n");
  // Only the presence of the second hunk is checked here, not the exit code. The trailing "." is
  // one more SOURCE for each form.
  for (const char* form : {"--in-place", "--in-place=.bak", "-o out", "-R -o out"}) {
    const Outcome many = Shell(dir, "$Q -n " + edits + " " + form + " a.txt .");
    EXPECT_NE(many.out.find("@@ -9,7 +8,7 @@\n"), std::string::npos) << form;
  }
  // Compared with the listing taken before the first dry run: no save file, backup, out folder or
  // temporary file may appear.
  EXPECT_EQ(Listing(dir.path()), before) << "a dry run wrote something";

  // Many changes: the first 20 hunks, then "...".
  std::string many;
  for (int k = 0; k < 250; ++k) many += k % 10 == 0 ? "#\n" : "-\n";
  WriteBytes(dir.File("many.txt"), many);
  // --eol keep leaves the line ends alone, so the only changes in the diff are # turned into +.
  const Outcome cut = Shell(dir, "$Q -n --eol keep -r \"#\" -t \"+\" many.txt -");
  size_t hunks = 0;
  // Counts "\n@@ " so that each header must follow a newline. The output starts with "--- ", so no
  // header is at offset 0. ++at moves past each match.
  for (size_t at = 0; (at = cut.out.find("\n@@ ", at)) != std::string::npos; ++at) ++hunks;
  EXPECT_EQ(hunks, 20u);
  // "...\n" marks the hunks that were left out.
  EXPECT_EQ(cut.out.substr(cut.out.size() - 4), "...\n");
  EXPECT_EQ(cut.err, "many.txt: lines read 250, written 250, changed 25, dropped 0\n");
}

TEST(QuilletLineEnds, EachEolForm) {
  TempDir dir;
  // Mixed ends and no end on the last line. By default each line keeps its own end. crlf and lf
  // give every ended line one form, and the unended "c" never gains an end. --add-tail goes before
  // a line's end, and also onto the unended line.
  WriteBytes(dir.File("in.txt"), "a\r\nb\nc");
  const struct {
    const char* option;
    const char* saved;
  } cases[] = {
      {"", "a\r\nb\nc"},
      {"--eol crlf", "a\r\nb\r\nc"},
      {"--eol lf", "a\nb\nc"},
      {"--eol keep", "a\r\nb\nc"},
      {"--eol=keep --add-tail .", "a.\r\nb.\nc."},
      {"--eol lf -f b", "b\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const Outcome result = Shell(dir, std::string("$Q -q ") + c.option + " in.txt out.txt");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadBytes(dir.File("out.txt")), c.saved);
  }
}

// A run that lasts more than a second: its first source is a FIFO whose
// data comes after a pause, then a file (so the line counts files).
const std::string SLOW_RUN =
    "mkfifo slow; (sleep 1.5; cat in.txt in.txt in.txt) > slow & "
    "$Q -j 1 slow in.txt --out-dir out; rm -f slow";

// The columns that a stretch of output takes; the Chinese texts here take
// two columns a character.
size_t StretchColumns(const std::string& stretch) {
  // Counts by UTF-8 lead byte. A byte of 0xE0 or more counts 2, a continuation byte (10xxxxxx)
  // counts 0 and anything else counts 1. So two three-byte characters, a space and "1/2" come to 2
  // + 2 + 1 + 3 = 8 columns.
  size_t columns = 0;
  for (const char c : stretch) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xE0) {
      columns += 2;
    } else if ((byte & 0xC0) != 0x80) {
      columns += 1;
    }
  }
  return columns;
}

// The lines a terminal shows after `output`: CR goes back to the line's
// start and the text after it writes over what was there.
std::vector<std::string> ScreenLines(const std::string& output) {
  // Replays the output as a terminal would: CR sends the column back to 0 and later bytes
  // overwrite, so "12345\rab" ends as "ab345". Trailing spaces are trimmed and empty lines
  // dropped, so a line erased with spaces leaves nothing.
  std::vector<std::string> lines;
  std::string line;
  size_t column = 0;
  // The extra newline flushes a last line that has no end.
  for (const char c : output + "\n") {
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (!line.empty()) lines.push_back(line);
      line.clear();
      column = 0;
    } else {
      if (column < line.size()) {
        line[column] = c;  // these lines are overwritten by ASCII only
      } else {
        line += c;
      }
      ++column;
    }
  }
  return lines;
}

TEST(QuilletProgress, OneLineWithinTheTerminalGoneAtTheEnd) {
  TempDir dir;
  std::string source;
  while (source.size() < 3u * 1024 * 1024) source += "some line of text\r\n";
  WriteBytes(dir.File("in.txt"), source);
  const Outcome plain = Shell(dir, SLOW_RUN);
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  // With standard error not a terminal, no CR-drawn progress appears, and the summary starts its
  // own line.
  EXPECT_EQ(plain.err.find('\r'), std::string::npos) << "progress while standard error is no terminal";
  EXPECT_NE(plain.err.find("\n2 files, 0 failed\n"), std::string::npos) << plain.err;

  // Under a pseudo-terminal of 20 columns, made by script(1).
  const struct {
    const char* locale;
    const char* fileWord;  // the progress line's file count
    const char* summary;
  } languages[] = {
      {"C.UTF-8", "file 1/2", "2 files, 0 failed"},
      {"zh_CN.UTF-8", "文件 1/2", "共 2 个文件, 0 个失败"},
  };
  for (const auto& language : languages) {
    SCOPED_TRACE(language.locale);
    // script -qec runs the command under a pseudo-terminal and copies everything shown on it to
    // standard output, so terminal.out holds both progress and reports. stty cols 20 gives a width
    // of 20 columns.
    const Outcome terminal =
        Shell(dir, "script -qec \"stty cols 20; " + SLOW_RUN + "\" /dev/null", language.locale);
    EXPECT_EQ(terminal.exitCode, 0) << terminal.err;
    // A progress drawing shows the file count two spaces after a byte amount ending in B.
    EXPECT_NE(terminal.out.find(std::string("B  ") + language.fileWord), std::string::npos)
        << terminal.out;
    // Every drawing of the line (with the spaces over a longer one before)
    // stays short of the last column, where the terminal would wrap.
    size_t drawings = 0;
    // Splits the output at every CR and LF. Each stretch is a drawing of the progress line, a run
    // of spaces that erases one, or a report.
    for (size_t start = 0, end; (end = terminal.out.find_first_of("\r\n", start)) != std::string::npos;
         start = end + 1) {
      const std::string stretch = terminal.out.substr(start, end - start);
      const bool blank = stretch.find_first_not_of(' ') == std::string::npos;
      // A stretch with neither progress marker and some non-space text is a report and is not
      // measured.
      if (stretch.find("B  ") == std::string::npos && stretch.find("B/s") == std::string::npos && !blank) {
        continue;  // a report
      }
      // Under 20, since text that reaches the 20th column could make the terminal wrap and leave a
      // broken line behind.
      EXPECT_LT(StretchColumns(stretch), 20u) << "\"" << stretch << "\"";
      ++drawings;
    }
    EXPECT_GT(drawings, 0u);
    // Gone at the end: what stays on the screen is the reports.
    for (const std::string& line : ScreenLines(terminal.out)) {
      EXPECT_EQ(line.find("B/s"), std::string::npos) << "left on the screen: " << line;
      EXPECT_EQ(line.find(language.fileWord), std::string::npos) << "left on the screen: " << line;
    }
    // The last visible line is the summary, in the locale's language.
    EXPECT_NE(ScreenLines(terminal.out).back().find(language.summary), std::string::npos);
  }

  // No progress when told to be quiet, or while the data goes to standard
  // output (a pager, say), though standard error is the terminal.
  for (const std::string& run : {std::string("$Q -q -j 1 slow in.txt --out-dir out"),
                                 std::string("$Q slow | cat > piped.txt")}) {
    SCOPED_TRACE(run);
    const Outcome terminal = Shell(dir, "script -qec \"mkfifo slow; (sleep 1.5; cat in.txt in.txt) "
                                        "> slow & " + run + "; rm -f slow\" /dev/null");
    EXPECT_EQ(terminal.exitCode, 0) << terminal.err;
    EXPECT_EQ(terminal.out.find("B/s"), std::string::npos) << terminal.out;
    EXPECT_EQ(terminal.out.find("MiB"), std::string::npos) << terminal.out;
  }
  // slow delivered in.txt twice. With no SAVE and no --out-dir, the data went to standard output
  // and through cat.
  EXPECT_EQ(ReadBytes(dir.File("piped.txt")), source + source);
}

TEST(QuilletHints, WarnOfASourceThatDoesNotFitAndChangeNothingElse) {
  TempDir dir;
  WriteBytes(dir.File("gbk.txt"), GBK_SOURCE);
  WriteBytes(dir.File("utf8.txt"), "\xE8\xAD\xA6\xE5\x91\x8A ok\n");
  // "one\r\n" is 5 bytes, so the Ctrl-Z sits at offset 5 and the 5 bytes "two\r\n" after it go
  // unread.
  WriteBytes(dir.File("ctrlz.txt"), "one\r\n\x1A" "two\r\n");
  // Here the Ctrl-Z is the last byte, so nothing is cut off and no warning is expected.
  WriteBytes(dir.File("ctrlz-last.txt"), "one\r\n\x1A");
  // The same GBK file gets the hint only under a UTF-8 locale without -e. Under locale C, or with
  // -e GBK, standard error stays empty even without -q's reports.
  const struct {
    const char* locale;
    const char* args;
    const char* warning;  // empty: none
  } cases[] = {
      {"C.UTF-8", "gbk.txt", "gbk.txt: warning: the text is not UTF-8, the locale's character set; "
                             "for Chinese text try -e GBK\n"},
      {"C.UTF-8", "-e GBK gbk.txt", ""},
      {"C.UTF-8", "utf8.txt", ""},
      {"C", "gbk.txt", ""},
      {"C.UTF-8", "ctrlz.txt", "ctrlz.txt: warning: the data ends at a Ctrl-Z byte at offset 5; "
                               "5 bytes after it were not read\n"},
      {"C.UTF-8", "ctrlz-last.txt", ""},
      {"C.UTF-8", "- < ctrlz.txt", "-: warning: the data ends at a Ctrl-Z byte at offset 5; "
                                   "5 bytes after it were not read\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.args);
    const Outcome result = Shell(dir, std::string("$Q -q ") + c.args + " out.txt", c.locale);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, c.warning);
  }
  // The warning only informs: a warned run must save the same bytes as a run given -e GBK.
  Shell(dir, "$Q -q -e GBK gbk.txt quiet.txt");
  Shell(dir, "$Q -q gbk.txt warned.txt");
  EXPECT_EQ(ReadBytes(dir.File("warned.txt")), ReadBytes(dir.File("quiet.txt")));
}

}  // namespace
