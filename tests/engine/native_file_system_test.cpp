// The operating system's file layer: what it opens, what it refuses and why,
// and that opening a save file changes nothing until it is emptied.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "file_system.h"
#include "temp_dir.h"

namespace quillet {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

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
  EXPECT_EQ(file.file->Size(), 3);
}

TEST(NativeFileSystem, ASaveFileIsEmptiedOnlyWhenAsked) {
  TempDir dir;
  const std::string path = dir.File("save.txt");
  WriteBytes(path, "old content that is longer");
  FileIdentity named;
  ASSERT_TRUE(NativeFileSystem().IdentityOf(path, named));
  {
    OpenedSave save = NativeFileSystem().OpenForSaving(path);
    ASSERT_NE(save.file, nullptr);
    EXPECT_EQ(save.identity, named) << "the open file is the one the path names";
    EXPECT_EQ(ReadBytes(path), "old content that is longer") << "opening empties nothing";
    ASSERT_TRUE(save.file->Truncate());
    ASSERT_TRUE(save.file->Write("new", 3));
    ASSERT_TRUE(save.file->Close());
  }
  EXPECT_EQ(ReadBytes(path), "new");

  const OpenedSave missingFolder = NativeFileSystem().OpenForSaving(dir.File("no/such/save.txt"));
  EXPECT_EQ(missingFolder.file, nullptr);
  EXPECT_EQ(missingFolder.error, ENOENT);
}

TEST(NativeFileSystem, AFullDeviceReportsNoSpace) {
  OpenedSave full = NativeFileSystem().OpenForSaving("/dev/full");
  ASSERT_NE(full.file, nullptr);
  EXPECT_TRUE(full.file->Truncate()) << "a device has nothing to empty";
  EXPECT_FALSE(full.file->Write("x", 1));
  EXPECT_EQ(full.file->LastError(), ENOSPC);
}

}  // namespace
}  // namespace quillet
