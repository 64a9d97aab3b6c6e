// The operating system's file layer: what it opens, what it refuses and why,
// and that opening a save file changes nothing until it is emptied.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "quillet/file_system.h"
#include "temp_dir.h"

namespace quillet {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Each path is refused with no file and the system's errno. /dev/null exists but is not a regular
// file, so it is refused with EINVAL.
TEST(NativeFileSystem, OpeningTheSourceRefusesWhatIsNotAFileWithTheSystemsReason) {
  TempDir dir;
  WriteBytes(dir.File("file.txt"), "abc");
  const struct {
    std::string path;
    SystemError error;
  } cases[] = {
      {dir.File("missing.txt"), ENOENT},
      {dir.File("no/such/folder.txt"), ENOENT},
      {dir.path(), EISDIR},
      {"/dev/null", EINVAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const OpenedInput opened = NativeFileSystem().OpenForReading(c.path);
    EXPECT_EQ(opened.file, nullptr);
    EXPECT_EQ(opened.error, c.error);
  }
  const OpenedInput file = NativeFileSystem().OpenForReading(dir.File("file.txt"));
  ASSERT_NE(file.file, nullptr);
  // A regular file opens, and its size is its byte count.
  EXPECT_EQ(file.file->Size(), 3);
}

// Files in `folder` whose names mark them as temporary save files.
std::vector<std::string> TemporaryFiles(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Matches the mark anywhere in the name, so any temporary save file left in the folder is
    // counted.
    if (name.find(TEMPORARY_SAVE_MARK) != std::string::npos) found.push_back(name);
  }
  return found;
}

// Whether `folder` takes files made without a name (O_TMPFILE).
bool UnnamedFilesWork(const std::string& folder) {
#if defined(O_TMPFILE)
  // A probe of whether the folder's file system takes O_TMPFILE. The descriptor is closed at once,
  // and a build without O_TMPFILE answers false.
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
#else
  (void)folder;
  return false;
#endif
}

TEST(NativeFileSystem, ASaveReplacesTheOldFileOnlyWhenCommitted) {
  TempDir dir;
  const std::string path = dir.File("save.txt");
  WriteBytes(path, "old content that is longer");
  // A mode unlike the usual default, so that the check after Commit shows it was carried over to
  // the new file.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  FileIdentity named;
  // The identity of the named file before any save, for comparison with the one the open save
  // reports.
  ASSERT_TRUE(NativeFileSystem().IdentityOf(path, named));
  {
    OpenedSave save = NativeFileSystem().OpenForSaving(path);
    ASSERT_NE(save.file, nullptr);
    EXPECT_EQ(save.identity, named) << "the identity is the save file's";
    ASSERT_TRUE(save.file->Truncate());
    ASSERT_TRUE(save.file->Write("half", 4));
    EXPECT_EQ(ReadBytes(path), "old content that is longer") << "nothing shows before Commit";
    EXPECT_EQ(TemporaryFiles(dir.path()).size(), UnnamedFilesWork(dir.path()) ? 0u : 1u)
        << "the temporary file has a name only where the system cannot make one without";
  }
  // The scope has ended and the save is destroyed without Commit, so the old bytes must remain.
  EXPECT_EQ(ReadBytes(path), "old content that is longer") << "an uncommitted save changes nothing";
  EXPECT_TRUE(TemporaryFiles(dir.path()).empty()) << "and leaves no temporary file";

  OpenedSave save = NativeFileSystem().OpenForSaving(path);
  ASSERT_NE(save.file, nullptr);
  ASSERT_TRUE(save.file->Truncate());
  ASSERT_TRUE(save.file->Write("new", 3));
  // Close comes before Commit, the order this passing run uses.
  ASSERT_TRUE(save.file->Close());
  ASSERT_TRUE(save.file->Commit());
  EXPECT_EQ(ReadBytes(path), "new");
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u) << "the old file's mode is kept";
  EXPECT_TRUE(TemporaryFiles(dir.path()).empty());

  // The folder does not exist, so no temporary file can be made beside the target, and the open
  // fails with ENOENT.
  const OpenedSave missingFolder = NativeFileSystem().OpenForSaving(dir.File("no/such/save.txt"));
  EXPECT_EQ(missingFolder.file, nullptr);
  EXPECT_EQ(missingFolder.error, ENOENT);
}

TEST(NativeFileSystem, ASaveThroughALinkReplacesTheFileItPointsTo) {
  TempDir dir;
  WriteBytes(dir.File("target.txt"), "old");
  ASSERT_EQ(::symlink("target.txt", dir.File("link.txt").c_str()), 0);
  OpenedSave save = NativeFileSystem().OpenForSaving(dir.File("link.txt"));
  ASSERT_NE(save.file, nullptr);
  ASSERT_TRUE(save.file->Write("new", 3));
  ASSERT_TRUE(save.file->Close());
  ASSERT_TRUE(save.file->Commit());
  struct stat info;
  ASSERT_EQ(::lstat(dir.File("link.txt").c_str(), &info), 0);
  // Checked with lstat, which reports the link itself rather than its target.
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
  EXPECT_EQ(ReadBytes(dir.File("target.txt")), "new");
}

TEST(NativeFileSystem, AFullDeviceReportsNoSpace) {
  // Every write to /dev/full fails with ENOSPC, so the write error and its errno can be checked
  // without filling a disk.
  OpenedSave full = NativeFileSystem().OpenForSaving("/dev/full");
  ASSERT_NE(full.file, nullptr);
  EXPECT_TRUE(full.file->Truncate()) << "a device has nothing to empty";
  EXPECT_FALSE(full.file->Write("x", 1));
  EXPECT_EQ(full.file->LastError(), ENOSPC);
}

// A read by position gives the bytes at that offset and leaves the next
// plain read where it was; past the end it gives 0.
TEST(NativeFileSystem, ASourceReadsByPositionWithoutMovingItsReads) {
  TempDir dir;
  WriteBytes(dir.File("file.txt"), "0123456789");
  const OpenedInput opened = NativeFileSystem().OpenForReading(dir.File("file.txt"));
  ASSERT_NE(opened.file, nullptr);
  InputFile& file = *opened.file;
  ASSERT_TRUE(file.CanReadAt());
  char head[3];
  ASSERT_EQ(file.Read(head, 3), 3);
  char middle[4];
  ASSERT_EQ(file.ReadAt(5, middle, 4), 4);
  EXPECT_EQ(std::string(middle, 4), "5678");
  char next[2];
  ASSERT_EQ(file.Read(next, 2), 2);
  EXPECT_EQ(std::string(next, 2), "34");
  // At offset 10, the end of the ten-byte file, nothing is left. From 8 only "89" remains, so 2
  // bytes come back.
  EXPECT_EQ(file.ReadAt(10, middle, 4), 0);
  EXPECT_EQ(file.ReadAt(8, middle, 4), 2);
}

// A scratch file takes bytes at its end, reads them back by position, and
// leaves no file behind in the temporary folder, not even while it is open.
TEST(NativeFileSystem, AScratchFileKeepsItsBytesAndLeavesNoFile) {
  TempDir dir;
  // The old TMPDIR is copied before being replaced, so it can be restored, or unset if it was
  // absent. This is done right after creation, before any assertion can return early.
  const char* previous = std::getenv("TMPDIR");
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("TMPDIR", dir.path().c_str(), 1);
  SystemError error = 0;
  std::unique_ptr<ScratchFile> scratch = NativeFileSystem().CreateScratch(error);
  if (previous != nullptr) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  ASSERT_NE(scratch, nullptr) << error;
  // The folder stays empty even while the scratch file is open.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  ASSERT_TRUE(scratch->Append("abc", 3));
  ASSERT_TRUE(scratch->Append("defgh", 5));
  EXPECT_EQ(scratch->Size(), 8);
  char bytes[4];
  ASSERT_EQ(scratch->ReadAt(2, bytes, 4), 4);
  EXPECT_EQ(std::string(bytes, 4), "cdef");
  // A plain read starts at 0 and is not moved by the appends or the read by position.
  ASSERT_EQ(scratch->Read(bytes, 2), 2);
  EXPECT_EQ(std::string(bytes, 2), "ab");

  ::setenv("TMPDIR", dir.File("no-such-folder").c_str(), 1);
  // With TMPDIR naming a missing folder, creation fails and reports ENOENT through `error`.
  EXPECT_EQ(NativeFileSystem().CreateScratch(error), nullptr);
  EXPECT_EQ(error, ENOENT);
  if (previous != nullptr) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace quillet
