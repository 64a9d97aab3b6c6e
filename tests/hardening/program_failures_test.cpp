// The quillet program where things go wrong around it: limits of memory,
// threads and descriptors, signals, folders it cannot read, standard output
// that cannot be written, streams with long lines. Each ends with its own
// message and exit status; none aborts, hangs or reports success.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "program_shell.h"
#include "temp_dir.h"

extern char** environ;

namespace quillet::testing {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* what;
  std::string script;
  int exitCode;
  std::string errorPart;  // a text the error output holds ("" for none)
  bool needsRoot = false;
  bool limitsAddressSpace = false;
};

// Runs each case in a fresh folder prepared by `prepare`; `check` looks at
// the folder and the outcome afterwards.
template <typename Prepare, typename Check>
void RunCases(const std::vector<Case>& cases, Prepare prepare, Check check) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != 0) {
      std::cout << "[ SKIPPED  ] " << c.what << ": runs as root only\n";
      continue;
    }
    if (c.limitsAddressSpace && !ADDRESS_LIMITS_WORK) {
      std::cout << "[ SKIPPED  ] " << c.what << ": no address-space limit under a sanitizer\n";
      continue;
    }
    TempDir dir;
    OpenToAll(dir);
    prepare(dir);
    const ShellOutcome run = Shell(dir, c.script);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.errorPart), std::string::npos) << run.err;
    check(dir, run);
  }
}

std::string Lines(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += "line " + std::to_string(k) + "\r\n";
  return text;
}

TEST(ProgramFailures, LimitsEndInAnErrorNotAnAbort) {
  const std::vector<Case> cases = {
      {"a filter file that never ends", "$Q -f x --filter-file /dev/zero in/f1.txt out.txt", 2,
       "File too large"},
      {"more jobs than the system gives threads",
       "$AS_USER prlimit --nproc=6 $Q -q --jobs 600 -r line -t LINE -o out in/f*.txt", 0, "", true},
      {"a dry run over a line longer than the memory left",
       "ulimit -v 250000; $Q --dry-run --add-head x long.txt out.txt > /dev/null", 1,
       "Not enough memory", false, true},
  };
  RunCases(
      cases,
      [](const TempDir& dir) {
        fs::create_directory(dir.File("in"));
        fs::permissions(dir.File("in"), fs::perms::all);
        for (int k = 1; k <= 40; ++k) WriteBytes(dir.File("in/f" + std::to_string(k) + ".txt"), Lines(100));
        WriteBytes(dir.File("long.txt"), std::string(48u << 20, '\x01'));
      },
      [](const TempDir& dir, const ShellOutcome&) {
        EXPECT_FALSE(HoldsTemporaryFile(dir.path()));
        if (Exists(dir.File("out"))) {
          size_t written = 0;
          for (const auto& entry : fs::directory_iterator(dir.File("out"))) {
            written += ReadBytes(entry.path().string()).find("LINE 100") != std::string::npos;
          }
          EXPECT_EQ(written, 40u) << "every file is written, on the threads there are";
        }
      });
}

TEST(ProgramFailures, AFolderTheWalkCannotReadIsAFailure) {
  const std::vector<Case> cases = {
      {"an unreadable folder", "chmod 000 tree/b; $AS_USER $Q -R -o out tree; s=$?; chmod 755 tree/b; exit $s", 1,
       "tree/b: Permission denied"},
      {"a tree deeper than the descriptors allowed", "prlimit --nofile=20 $Q -q -R -o out tree", 0, ""},
  };
  RunCases(
      cases,
      [](const TempDir& dir) {
        std::string deep = dir.File("tree/c");
        for (int k = 0; k < 30; ++k) deep += "/d";
        fs::create_directories(deep);
        fs::create_directories(dir.File("tree/b/sub"));
        fs::create_directories(dir.File("tree/a"));
        for (const std::string& file : {dir.File("tree/a/1.txt"), dir.File("tree/b/sub/2.txt"), deep + "/3.txt"}) {
          WriteBytes(file, "x\r\n");
        }
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
          fs::permissions(entry.path(), fs::perms::all);
        }
      },
      [](const TempDir& dir, const ShellOutcome&) {
        size_t written = 0;
        ASSERT_TRUE(Exists(dir.File("out")));
        for (const auto& entry : fs::recursive_directory_iterator(dir.File("out"))) {
          written += entry.is_regular_file();
        }
        const bool unreadable = Exists(dir.File("out/tree/a")) && !Exists(dir.File("out/tree/b"));
        EXPECT_EQ(written, unreadable ? 2u : 3u) << "every file that can be read is written";
      });
}

TEST(ProgramFailures, StandardOutputThatFailsIsAFailure) {
  const std::vector<Case> cases = {
      {"--help", "$Q --help > /dev/full", 1, "cannot write to standard output: No space left"},
      {"--version", "$Q --version > /dev/full", 1, "cannot write to standard output: No space left"},
      {"a dry run's changes", "$Q --dry-run --add-head x in.txt out.txt > /dev/full", 1,
       "cannot write to standard output: No space left"},
      // Letter case is folded as a long line streams, so this no longer runs out of memory
      // (when memory does run out, the message counts what went out, checked below).
      {"a line of 200 MB ignoring case, in 150 MB of address space",
       "(cat in.txt; head -c 200000000 /dev/zero) | (ulimit -v 150000; $Q -q -i -r a -t b - - > out.txt)",
       0, "", false, true},
      {"a temporary folder that is missing",
       "head -c 5000000 /dev/zero | TMPDIR=/nonexistent $Q -r a -t b - out.txt", 1,
       "/nonexistent: No such file or directory (The folder for temporary files"},
  };
  RunCases(
      cases, [](const TempDir& dir) { WriteBytes(dir.File("in.txt"), Lines(400000)); },
      [](const TempDir& dir, const ShellOutcome& run) {
        EXPECT_FALSE(HoldsTemporaryFile(dir.path()));
        // What went out before memory ran out is counted to the byte.
        const size_t at = run.err.find("after writing ");
        if (at != std::string::npos) {
          EXPECT_EQ(std::stoull(run.err.substr(at + 14)), ReadBytes(dir.File("out.txt")).size());
          EXPECT_GT(ReadBytes(dir.File("out.txt")).size(), 0u);
        }
      });
}

TEST(ProgramFailures, StreamsWithLinesOverFourMiBAreReadAsStreams) {
  const std::string expected(5u << 20, 'b');
  const std::vector<Case> cases = {
      {"a FIFO", "mkfifo fifo && (cat long.txt > fifo &) && $Q -q -r a -t b fifo out.txt", 0, ""},
      {"/dev/stdin from a pipe", "cat long.txt | $Q -q -r a -t b /dev/stdin out.txt", 0, ""},
      {"/dev/stdin from a file", "$Q -q -r a -t b /dev/stdin out.txt < long.txt", 0, ""},
      {"- from a pipe", "cat long.txt | $Q -q -r a -t b - out.txt", 0, ""},
  };
  RunCases(
      cases, [](const TempDir& dir) { WriteBytes(dir.File("long.txt"), std::string(5u << 20, 'a')); },
      [&expected](const TempDir& dir, const ShellOutcome&) {
        EXPECT_TRUE(Exists(dir.File("out.txt")) && ReadBytes(dir.File("out.txt")) == expected);
      });
}

// Whether process `pid` has a file of `folder` open: a temporary file, named
// or not (an unnamed one shows as "FOLDER/#INODE (deleted)").
bool WritesIn(pid_t pid, const std::string& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (!error && target.rfind(folder + "/", 0) == 0 && target.find("source.txt") == std::string::npos) {
      return true;
    }
  }
  return false;
}

pid_t Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, QUILLET_PROGRAM, &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  return spawned == 0 ? pid : -1;
}

// The exit status (128 + the signal for a signal), or -1 when the program is
// still running after `seconds` (it is killed then).
int WaitFor(pid_t pid, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A signal stops the run soon, also while it waits for a stream or reads one
// that never ends, and no kill, however hard, leaves a temporary file or
// touches the old save file.
TEST(ProgramFailures, SignalsStopTheRunAndLeaveNothing) {
  std::string big;
  while (big.size() < (32u << 20)) big += Lines(1000);
  const struct {
    const char* what;
    std::string source;  // "fifo" for a FIFO nobody writes to
    std::vector<int> signals;
    int exitCode;  // a run that ends on the first signal before the second comes ends with it
  } cases[] = {
      {"Ctrl-C while /dev/zero is read", "/dev/zero", {SIGINT}, 128 + SIGINT},
      {"Ctrl-C while a FIFO waits for data", "fifo", {SIGINT}, 128 + SIGINT},
      {"two Ctrl-C", "source.txt", {SIGINT, SIGINT}, 128 + SIGINT},
      {"SIGTERM then SIGKILL", "source.txt", {SIGTERM, SIGKILL}, 128 + SIGKILL},
      {"SIGKILL", "source.txt", {SIGKILL}, 128 + SIGKILL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteBytes(dir.File("source.txt"), big);
    WriteBytes(dir.File("save.txt"), "old save\r\n");
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    // A writer that never writes: the run's read waits.
    const int writer = ::open(dir.File("fifo").c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    const std::string source = c.source[0] == '/' ? c.source : dir.File(c.source);
    const pid_t pid = Spawn({QUILLET_PROGRAM, "-r", "line", "-t", "LINE", "--add-tail", "!", source,
                             dir.File("save.txt")});
    ::unsetenv("TMPDIR");
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!WritesIn(pid, dir.path()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Under way, or waiting in its read: the signal comes in the middle of the run.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const int signal : c.signals) ::kill(pid, signal);
    const int exitCode = WaitFor(pid, 10);
    EXPECT_TRUE(exitCode == c.exitCode || exitCode == 128 + c.signals.front())
        << exitCode << (exitCode == -1 ? ": the run went on after the signal" : "");
    ::close(writer);
    EXPECT_EQ(ReadBytes(dir.File("save.txt")), "old save\r\n");
    EXPECT_FALSE(HoldsTemporaryFile(dir.path()));
  }
}

}  // namespace
}  // namespace quillet::testing
