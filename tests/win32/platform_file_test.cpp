// The run over the Win32 file layer: spellings of one file, name patterns,
// sharing with other programs, and attributes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialog_run.h"

namespace quillet {
namespace {

const CodePage GBK = CodePage::FromNumber(936);
const std::string SOURCE_BYTES = "\xBE\xAF\xB8\xE6 one\r\ntwo\r\nthree";

void WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(written, bytes.size());
}

std::string ReadBytes(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class Win32RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    dir = std::string(temp) + "quillet-win32-" + std::to_string(GetCurrentProcessId()) + "-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((dir + "\\sub").c_str(), nullptr));
    settings.sourcePath = dir + "\\Source.txt";
    settings.savePath = dir + "\\save.txt";
    WriteBytes(settings.sourcePath, SOURCE_BYTES);
  }

  void TearDown() override {
    for (const char* name : {"\\Source.txt", "\\save.txt"}) {
      SetFileAttributesA((dir + name).c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA((dir + name).c_str());
    }
    RemoveDirectoryA((dir + "\\sub").c_str());
    EXPECT_TRUE(RemoveDirectoryA(dir.c_str())) << "a run left files in " << dir;
    // What was left must not stop the next run of the tests.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      DeleteFileA((dir + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
    RemoveDirectoryA(dir.c_str());
  }

  std::string dir;
  ModifySettings settings;
};

TEST_F(Win32RunTest, ARunReadsAndWritesInTextMode) {
  const RunReport report = RunModification(settings, GBK);
  EXPECT_EQ(report.outcome, RunOutcome::Success);
  EXPECT_EQ(report.message, "查找结束\r\n共发现3条");
  EXPECT_EQ(ReadBytes(settings.savePath), SOURCE_BYTES);
}

TEST_F(Win32RunTest, OtherSpellingsOfTheSourceAreRefused) {
  const std::string spellings[] = {
      dir + "\\SOURCE.TXT",
      dir + "\\source.txt",
      dir + "\\.\\Source.txt",
      dir + "\\sub\\..\\Source.txt",
      dir + "/Source.txt",
  };
  for (const std::string& save : spellings) {
    SCOPED_TRACE(save);
    settings.savePath = save;
    const RunReport report = RunModification(settings, GBK);
    EXPECT_EQ(report.outcome, RunOutcome::SameFile);
    EXPECT_EQ(report.message, "TXT源文件和保存文件不可以相同");
    EXPECT_EQ(ReadBytes(settings.sourcePath), SOURCE_BYTES);
  }
}

TEST_F(Win32RunTest, NamePatternsAndFoldersFollowTheChecks) {
  const struct {
    std::string source;
    RunOutcome outcome;
  } cases[] = {
      {dir + "\\Sour?e.*", RunOutcome::SourceReadError},
      {dir + "\\*.none", RunOutcome::SourceMissing},
      {dir + "\\missing.txt", RunOutcome::SourceMissing},
      {dir + "\\sub", RunOutcome::SourceReadError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    settings.sourcePath = c.source;
    EXPECT_EQ(RunModification(settings, GBK).outcome, c.outcome);
    EXPECT_FALSE(Exists(settings.savePath));
  }
}

TEST_F(Win32RunTest, FilesHeldByOtherProgramsWithSharingStillWork) {
  HANDLE other = CreateFileA(settings.sourcePath.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::Success);
  CloseHandle(other);
  EXPECT_EQ(ReadBytes(settings.savePath), SOURCE_BYTES);

  HANDLE exclusive = CreateFileA(settings.sourcePath.c_str(), GENERIC_READ, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::SourceReadError);
  CloseHandle(exclusive);
}

TEST_F(Win32RunTest, AReadOnlySourceIsRead) {
  ASSERT_TRUE(SetFileAttributesA(settings.sourcePath.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::Success);
  EXPECT_EQ(ReadBytes(settings.savePath), SOURCE_BYTES);
}

TEST_F(Win32RunTest, ASaveFileHeldWithoutSharingIsAWriteErrorAndKeepsItsBytes) {
  WriteBytes(settings.savePath, "keep me");
  HANDLE held = CreateFileA(settings.savePath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const RunReport report = RunModification(settings, GBK);
  CloseHandle(held);
  EXPECT_EQ(report.outcome, RunOutcome::SaveWriteError);
  EXPECT_EQ(report.message, "保存文件写文件错误");
  EXPECT_EQ(report.title, "错误");
  EXPECT_EQ(ReadBytes(settings.savePath), "keep me");
  EXPECT_EQ(ReadBytes(settings.sourcePath), SOURCE_BYTES);
}

// Windows maps these names to devices: writing "succeeds" and no file appears.
TEST_F(Win32RunTest, SaveNamesThatAreDevicesAreRefused) {
  for (const std::string name : {"nul.txt", "NUL", "aux.txt", "com1.txt", "Con", "lpt9.log",
                                 "\\\\.\\NUL"}) {
    SCOPED_TRACE(name);
    settings.savePath = name.rfind("\\\\", 0) == 0 ? name : dir + "\\" + name;
    EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::SaveWriteError);
  }
  settings.savePath = dir + "\\console.txt";  // only the whole name counts
  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::Success);
  DeleteFileA(settings.savePath.c_str());
}

// A failed run leaves the old save file as it was and no temporary file.
TEST_F(Win32RunTest, AFailedRunLeavesTheOldSaveFileAndNoTemporaryFile) {
  WriteBytes(settings.savePath, "old save");
  HANDLE held = CreateFileA(settings.sourcePath.c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The source is open here without sharing, so the run cannot open it.
  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::SourceReadError);
  CloseHandle(held);
  EXPECT_EQ(ReadBytes(settings.savePath), "old save");
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((dir + "\\*.quillet-*").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "left behind: " << found.cFileName;
  if (search != INVALID_HANDLE_VALUE) FindClose(search);

  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::Success);
  EXPECT_EQ(ReadBytes(settings.savePath), SOURCE_BYTES);
  search = FindFirstFileA((dir + "\\*.quillet-*").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "left behind: " << found.cFileName;
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

TEST(Win32CodePage, TheSystemCodePageGivesItsLeadBytes) {
  const CodePage system = CodePage::SystemDefault();
  EXPECT_EQ(system.number(), static_cast<int>(GetACP()));
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(system.IsLeadByte(static_cast<unsigned char>(b)),
              IsDBCSLeadByteEx(GetACP(), static_cast<BYTE>(b)) != 0)
        << b;
  }
}

}  // namespace
}  // namespace quillet
