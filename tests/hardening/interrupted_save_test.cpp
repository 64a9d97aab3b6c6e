// Runs of the quillet program that are killed, or that race each other for
// one save file: the save file is always one whole result, never a part.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "quillet/file_system.h"
#include "temp_dir.h"

namespace quillet::testing {
namespace {

// About 48 MB of short lines, enough for a run that lasts a while.
void WriteLargeSource(const std::string& path) {
  std::string block;
  for (int k = 0; block.size() < (1 << 20); ++k) block += "line ab " + std::to_string(k) + "\r\n";
  std::ofstream out(path, std::ios::binary);
  for (int k = 0; k < 48; ++k) out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

pid_t Start(const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(QUILLET_PROGRAM)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(QUILLET_PROGRAM, argv.data());
    _exit(127);
  }
  return child;
}

int Wait(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

size_t TemporaryFilesIn(const std::string& folder) {
  size_t found = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    found += entry.path().filename().string().find(TEMPORARY_SAVE_MARK) != std::string::npos;
  }
  return found;
}

TEST(InterruptedSave, AKilledRunLeavesTheOldSaveFileWhole) {
  TempDir dir;
  WriteLargeSource(dir.File("source.txt"));
  const std::string oldSave = "the result of an earlier run\r\n";
  const std::vector<std::string> edit = {"-q", "-r", "ab", "-t", "abc", dir.File("source.txt")};
  auto to = [&edit](const std::string& save) {
    std::vector<std::string> args = edit;
    args.push_back(save);
    return args;
  };
  ASSERT_EQ(Wait(Start(to(dir.File("whole.txt")))), 0);
  const std::string wholeResult = ReadBytes(dir.File("whole.txt"));
  std::filesystem::remove(dir.File("whole.txt"));
  for (int delayMs : {20, 60, 150}) {
    SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
    WriteBytes(dir.File("save.txt"), oldSave);
    const pid_t run = Start(to(dir.File("save.txt")));
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(run, SIGKILL);
    const int status = Wait(run);
    if (WIFEXITED(status)) continue;  // finished before the kill: nothing to check
    // A kill that comes after the result was put in place, before the
    // program ended, finds the whole result there.
    const std::string save = ReadBytes(dir.File("save.txt"));
    EXPECT_TRUE(save == oldSave || save == wholeResult)
        << "a part of a result: " << save.size() << " bytes";
    // A killed process cannot clean up: what it leaves is marked as temporary.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name.find(TEMPORARY_SAVE_MARK) != std::string::npos) {
        EXPECT_EQ(name.rfind(".save.txt", 0), 0u) << name;
        std::filesystem::remove(entry.path());
      }
    }
  }
}

TEST(InterruptedSave, TwoRunsToOneSaveFileLeaveOneWholeResult) {
  TempDir dir;
  WriteLargeSource(dir.File("source.txt"));
  const std::vector<std::string> first = {"-q", "--add-head", "1:", dir.File("source.txt")};
  const std::vector<std::string> second = {"-q", "--add-head", "2:", dir.File("source.txt")};
  auto with = [](std::vector<std::string> args, const std::string& save) {
    args.push_back(save);
    return args;
  };
  // Each run alone, for the results to compare with.
  ASSERT_EQ(Wait(Start(with(first, dir.File("one.txt")))), 0);
  ASSERT_EQ(Wait(Start(with(second, dir.File("two.txt")))), 0);
  const std::string one = ReadBytes(dir.File("one.txt"));
  const std::string two = ReadBytes(dir.File("two.txt"));

  const pid_t a = Start(with(first, dir.File("save.txt")));
  const pid_t b = Start(with(second, dir.File("save.txt")));
  EXPECT_EQ(Wait(a), 0);
  EXPECT_EQ(Wait(b), 0);
  const std::string saved = ReadBytes(dir.File("save.txt"));
  EXPECT_TRUE(saved == one || saved == two) << "the save file mixes the two runs";
  EXPECT_EQ(TemporaryFilesIn(dir.path()), 0u);
}

}  // namespace
}  // namespace quillet::testing
