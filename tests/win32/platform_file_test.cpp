// The run over the Win32 file layer: spellings of one file, name patterns,
// sharing with other programs, attributes, and names in UTF-8 of any length.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_run.h"
#include "quillet/file_system.h"
#include "quillet/path_text.h"

namespace quillet {
namespace {

// Every run below uses code page 936.
const CodePage GBK = CodePage::FromNumber(936);
// These are three CRLF-separated lines, matching the 3 in the success message. Their first bytes
// are a double-byte sequence, so a run must copy them through untouched.
const std::string SOURCE_BYTES = "\xBE\xAF\xB8\xE6 one\r\ntwo\r\nthree";

// The ANSI API, share mode 0 and CREATE_ALWAYS are used, so any earlier content is truncated.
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
  // Read and write sharing let this open succeed while another handle holds the file with sharing.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  // "<missing>" differs from every expected content, so a file that cannot be opened fails the
  // comparison visibly.
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// Any attributes count as existing, a folder's included.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A path of the engine (UTF-8) in the form that reaches any length: "\\?\" and
// the full path.
std::wstring LongForm(const std::string& utf8) {
  const std::optional<std::u16string> units = PathToUtf16(utf8);
  // Bytes that are not UTF-8 give an empty name, so the CreateFileW and FindFirstFileW calls built
  // on it fail.
  if (!units) return L"";
  const std::wstring wide(units->begin(), units->end());
  // Room for the input plus MAX_PATH leaves space for the current directory when the path is
  // relative.
  std::vector<wchar_t> full(wide.size() + MAX_PATH);
  // GetFullPathNameW resolves "/", "." and ".." first, because after the "\\?\" prefix the system
  // takes the path literally.
  const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  return L"\\\\?\\" + std::wstring(full.data(), length);
}

// This helper works like WriteBytes but goes through LongForm, so UTF-8 names and paths beyond
// MAX_PATH can be created.
void WriteWide(const std::string& utf8, const std::string& bytes) {
  HANDLE file = CreateFileW(LongForm(utf8).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << utf8;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(written, bytes.size());
}

std::string ReadWide(const std::string& utf8) {
  // This open uses the same sharing as ReadBytes, reached through the long form.
  HANDLE file = CreateFileW(LongForm(utf8).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// The names in a folder (UTF-8), "." and ".." left out.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  // Appending "\\*" to the long form lists the folder at any path length.
  HANDLE search = FindFirstFileW((LongForm(folder) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    // In a do-while, continue jumps to the FindNextFileW condition, so skipping "." or ".." still
    // fetches the next entry.
    if (name == L"." || name == L"..") continue;
    // wchar_t is 16 bits on Windows, so widening each unit into char16_t keeps the UTF-16 exactly.
    names.push_back(PathFromUtf16(std::u16string(name.begin(), name.end())));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// Removes a folder with everything in it, at any depth and length.
void RemoveTree(const std::string& folder) {
  // Removal is depth-first: files and subfolders go before the folder that holds them.
  for (const std::string& name : NamesIn(folder)) {
    const std::string path = folder + "\\" + name;
    const std::wstring wide = LongForm(path);
    if (GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveTree(path);
    } else {
      // The read-only attribute is cleared first because DeleteFileW refuses a read-only file, as
      // AReadOnlySourceIsRead leaves behind.
      SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(wide.c_str());
    }
  }
  // This runs last, once the folder is empty; failures are ignored, including a missing folder
  // during SetUp.
  RemoveDirectoryW(LongForm(folder).c_str());
}

class Win32RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    // The process id and test name make each test's folder its own.
    dir = std::string(temp) + "quillet-win32-" + std::to_string(GetCurrentProcessId()) + "-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // What a killed run of the same process id left behind.
    RemoveTree(dir);
    // CreateDirectoryA fails on an existing folder, hence the removal just before.
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((dir + "\\sub").c_str(), nullptr));
    settings.sourcePath = dir + "\\Source.txt";
    settings.savePath = dir + "\\save.txt";
    // Only the source is written; no save file exists until a test or a run makes one.
    WriteBytes(settings.sourcePath, SOURCE_BYTES);
  }

  // RemoveTree is used because it reaches the long and non-ANSI names some tests create.
  void TearDown() override { RemoveTree(dir); }

  std::string dir;
  ModifySettings settings;
};

TEST_F(Win32RunTest, ARunReadsAndWritesInTextMode) {
  const RunReport report = RunModification(settings, GBK);
  EXPECT_EQ(report.outcome, RunOutcome::Success);
  EXPECT_EQ(report.message, "查找结束\r\n共发现3条");
  // The save file matches the source byte for byte, CRLFs and double-byte bytes included.
  EXPECT_EQ(ReadBytes(settings.savePath), SOURCE_BYTES);
}

TEST_F(Win32RunTest, OtherSpellingsOfTheSourceAreRefused) {
  // Each spelling differs from the source by case, ".", "sub\\..", or a forward slash, yet all
  // resolve to the same file.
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
    // After each refusal the source bytes are unchanged.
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
    // No case makes a save file.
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

  // Share mode 0 locks everyone else out until CloseHandle.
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
  // The handle is closed before reading back, since its share mode 0 would also block ReadBytes.
  CloseHandle(held);
  EXPECT_EQ(report.outcome, RunOutcome::SaveWriteError);
  EXPECT_EQ(report.message, "保存文件写文件错误");
  EXPECT_EQ(report.title, "错误");
  EXPECT_EQ(ReadBytes(settings.savePath), "keep me");
  EXPECT_EQ(ReadBytes(settings.sourcePath), SOURCE_BYTES);
}

// Windows maps these names to devices: writing "succeeds" and no file appears.
TEST_F(Win32RunTest, SaveNamesThatAreDevicesAreRefused) {
  // Device names keep that meaning with an extension and in any case.
  for (const std::string name : {"nul.txt", "NUL", "aux.txt", "com1.txt", "Con", "lpt9.log",
                                 "\\\\.\\NUL"}) {
    SCOPED_TRACE(name);
    // Names starting with "\\\\" are device-namespace paths and are used as they are.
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
  // No sharing is allowed here, so the run must fail before it writes anything.
  HANDLE held = CreateFileA(settings.sourcePath.c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The source is open here without sharing, so the run cannot open it.
  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::SourceReadError);
  CloseHandle(held);
  EXPECT_EQ(ReadBytes(settings.savePath), "old save");
  WIN32_FIND_DATAA found;
  // The pattern matches temporary names that contain ".quillet-".
  HANDLE search = FindFirstFileA((dir + "\\*.quillet-*").c_str(), &found);
  // gtest builds the message only on failure, which is when the search found a file, so found is
  // filled whenever it is read.
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "left behind: " << found.cFileName;
  if (search != INVALID_HANDLE_VALUE) FindClose(search);

  // The same settings succeed once the source is released, replacing "old save".
  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::Success);
  EXPECT_EQ(ReadBytes(settings.savePath), SOURCE_BYTES);
  search = FindFirstFileA((dir + "\\*.quillet-*").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "left behind: " << found.cFileName;
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

const std::string HANGUL = "\xED\x95\x9C\xEA\xB8\x80";  // 한글, not in code page 936
const std::string CHINESE = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文

// Paths are UTF-8: names outside the ANSI code page work, and letter case
// still counts as the same file where the file system ignores it.
TEST_F(Win32RunTest, NamesOutsideTheAnsiCodePageRunEndToEnd) {
  settings.sourcePath = dir + "\\" + HANGUL + ".txt";
  settings.savePath = dir + "\\" + CHINESE + " " + HANGUL + " save.txt";
  // WriteWide is needed because the ANSI API cannot name files outside code page 936.
  WriteWide(settings.sourcePath, SOURCE_BYTES);
  WriteWide(settings.savePath, "old");
  const RunReport report = RunModification(settings, GBK);
  EXPECT_EQ(report.outcome, RunOutcome::Success);
  EXPECT_EQ(ReadWide(settings.savePath), SOURCE_BYTES);
  EXPECT_EQ(ReadWide(settings.sourcePath), SOURCE_BYTES);

  // This differs from the source only in case, so it must be refused as the same file.
  settings.savePath = dir + "\\" + HANGUL + ".TXT";
  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::SameFile);
  EXPECT_EQ(ReadWide(settings.sourcePath), SOURCE_BYTES);
}

// In the ANSI code page 한 would become "?", a pattern that matches "a.txt",
// and a save file "?.txt" cannot be made: the name itself must reach the system.
TEST_F(Win32RunTest, ANameOutsideTheCodePageNamesOnlyItself) {
  WriteWide(dir + "\\a.txt", "a\r\n");
  settings.sourcePath = dir + "\\\xED\x95\x9C.txt";
  // No file has that name, so it is missing rather than a match for a.txt.
  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::SourceMissing);

  settings.sourcePath = dir + "\\a.txt";
  settings.savePath = dir + "\\\xED\x95\x9C.txt";
  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::Success);
  EXPECT_EQ(ReadWide(settings.savePath), "a\r\n");
}

// Bytes that are no UTF-8, such as the GBK bytes of a name that exists, name no file.
TEST_F(Win32RunTest, BytesThatAreNoUtf8NameNoFile) {
  WriteWide(dir + "\\\xE8\xAD\xA6\xE5\x91\x8A.txt", "x");  // 警告.txt
  settings.sourcePath = dir + "\\\xBE\xAF\xB8\xE6.txt";       // 警告.txt in GBK
  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::SourceMissing);

  settings.sourcePath = dir + "\\Source.txt";
  settings.savePath = dir + "\\\xBE\xAF\xB8\xE6.txt";
  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::SaveWriteError);
  // The three names are Source.txt, sub and the UTF-8-named file, so no save file was made.
  EXPECT_EQ(NamesIn(dir).size(), 3u) << "a file was made";
}

// Paths beyond MAX_PATH, as typed: with "/" and ".." in them too, which the
// long form does not resolve by itself. A cancelled run there leaves the old
// save file and no temporary file.
TEST_F(Win32RunTest, PathsLongerThanMaxPathRunEndToEnd) {
  std::string folder = dir;
  // Each element is 6 bytes of Hangul plus 60 'x', 66 bytes in all.
  const std::string element = HANGUL + std::string(60, 'x');
  // The loop grows the folder until its UTF-8 length reaches 300 bytes.
  while (folder.size() < 300) {
    folder += "\\" + element;
    // Each level is created through the long form, past the limit of the ANSI call.
    ASSERT_TRUE(CreateDirectoryW(LongForm(folder).c_str(), nullptr)) << folder;
  }
  settings.sourcePath = folder + "\\" + HANGUL + " source.txt";
  settings.savePath = folder + "\\save.txt";
  // This checks the UTF-16 length, which is what MAX_PATH limits; each Hangul character there is
  // one unit against three UTF-8 bytes.
  ASSERT_GT(PathToUtf16(settings.savePath)->size(), static_cast<size_t>(MAX_PATH));
  WriteWide(settings.sourcePath, SOURCE_BYTES);
  WriteWide(settings.savePath, "old save");

  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::Success);
  EXPECT_EQ(ReadWide(settings.savePath), SOURCE_BYTES);

  const std::string savePath = settings.savePath;
  // The "-sub" folder does not exist, but ".." cancels it lexically, so this path names the
  // source.
  settings.savePath = folder + "/" + element + "-sub/../" + HANGUL + " source.txt";
  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::SameFile)
      << "a long path with \"/\" and \"..\" does not reach the source";
  EXPECT_EQ(ReadWide(settings.sourcePath), SOURCE_BYTES);
  settings.savePath = savePath;

  // The "?" pattern matches the source, but no file is literally named this way.
  settings.sourcePath = folder + "\\" + HANGUL + " sour?e.*";
  EXPECT_EQ(RunModification(settings, GBK).outcome, RunOutcome::SourceReadError)
      << "the pattern matches, the file of that name does not exist";
  settings.sourcePath = folder + "\\" + HANGUL + " source.txt";

  // Returning false from the first progress call cancels the run.
  struct StopAtOnce : RunObserver {
    bool OnProgress(uint64_t, int64_t) override { return false; }
  } stop;
  WriteWide(settings.savePath, "old save");
  // NativeFileSystem() is passed explicitly only to reach the observer parameter.
  EXPECT_EQ(RunModification(settings, GBK, NativeFileSystem(), &stop).outcome, RunOutcome::Cancelled);
  EXPECT_EQ(ReadWide(settings.savePath), "old save");
  std::vector<std::string> names = NamesIn(folder);
  // The two names are the source and the save file; any third name would be a temporary file.
  EXPECT_EQ(names.size(), 2u) << "a temporary file was left";
}

// A file on disk opens either way, with its size and identity; a device opens
// only as a stream, of unknown size; a folder opens neither way.
TEST_F(Win32RunTest, OpensForReadingTakeFilesAndDevicesAsTheyPromise) {
  const struct {
    std::string path;
    bool asStream;
    // This holds the Win32 error code the open is expected to return.
    DWORD error;  // 0: opened
    int64_t size;
  } cases[] = {
      {settings.sourcePath, false, 0, static_cast<int64_t>(SOURCE_BYTES.size())},
      {settings.sourcePath, true, 0, static_cast<int64_t>(SOURCE_BYTES.size())},
      {"NUL", false, ERROR_INVALID_FUNCTION, 0},
      {"NUL", true, 0, -1},
      {dir + "\\sub", false, ERROR_ACCESS_DENIED, 0},
      {dir + "\\sub", true, ERROR_ACCESS_DENIED, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + (c.asStream ? " as a stream" : " as a file"));
    FileSystem& files = NativeFileSystem();
    const OpenedInput opened =
        c.asStream ? files.OpenStreamForReading(c.path) : files.OpenForReading(c.path);
    // The cast lets the error compare against the Win32 error code in the case table.
    EXPECT_EQ(static_cast<DWORD>(opened.error), c.error);
    if (c.error != 0) {
      EXPECT_EQ(opened.file, nullptr);
      continue;
    }
    ASSERT_NE(opened.file, nullptr);
    EXPECT_EQ(opened.file->Size(), c.size);
    // Identity is known exactly when the size is, so a stream of unknown size has no identity.
    EXPECT_EQ(opened.identity.known, c.size >= 0);
    if (c.size >= 0) {
      FileIdentity identity;
      ASSERT_TRUE(files.IdentityOf(c.path, identity));
      // The identity taken from the open handle must equal the one looked up by path.
      EXPECT_EQ(opened.identity, identity);
    }
  }
}

TEST(Win32CodePage, TheSystemCodePageGivesItsLeadBytes) {
  const CodePage system = CodePage::SystemDefault();
  EXPECT_EQ(system.number(), static_cast<int>(GetACP()));
  // All 256 byte values are compared with the system's own lead-byte answer for the ANSI code
  // page.
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(system.IsLeadByte(static_cast<unsigned char>(b)),
              IsDBCSLeadByteEx(GetACP(), static_cast<BYTE>(b)) != 0)
        << b;
  }
}

}  // namespace
}  // namespace quillet
