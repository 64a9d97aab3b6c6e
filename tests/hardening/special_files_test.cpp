// Sources and save files that are not plain files, or that the system will
// not let the run read or write: each gets its own report, without hanging,
// and the source is never touched.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "quillet/code_page.h"
#include "run_expectations.h"
#include "dialog_run.h"
#include "temp_dir.h"
#include "test_options.h"

namespace quillet::testing {
namespace {

const std::string SOURCE = "first\r\nsecond\n";

class SpecialFiles : public ::testing::Test {
 protected:
  // Opening a FIFO the wrong way blocks for ever: a hung run ends the test
  // with SIGALRM instead of waiting for the test driver's timeout.
  static constexpr unsigned HANG_SECONDS = 30;

  void SetUp() override {
    alarm(HANG_SECONDS);
    settings.sourcePath = dir.File("source.txt");
    settings.savePath = dir.File("save.txt");
    WriteBytes(settings.sourcePath, SOURCE);
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0700), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.File("zero-link").c_str()), 0);
  }

  void TearDown() override { alarm(0); }

  RunReport Run() { return RunModification(settings, quillet::testing::GBK); }

  TempDir dir;
  ModifySettings settings;
};

bool IsFifo(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// A FIFO without a writer would block a plain open for ever, and a device
// never ends: both are refused when they are opened.
TEST_F(SpecialFiles, SourcesThatAreNoRegularFileAreRefusedAtOpen) {
  for (const std::string& source : {std::string("/dev/zero"), std::string("/dev/null"),
                                    dir.File("fifo"), dir.File("folder"), dir.File("zero-link")}) {
    SCOPED_TRACE(source);
    settings.sourcePath = source;
    ExpectFailure(Run(), RunOutcome::SourceReadError);
    EXPECT_FALSE(Exists(settings.savePath));
  }
  EXPECT_TRUE(IsFifo(dir.File("fifo")));
}

TEST_F(SpecialFiles, SaveFilesThatCannotBeWrittenGiveTheWriteMessage) {
  struct Case {
    const char* what;
    std::string savePath;
  };
  const Case cases[] = {
      {"a full device", "/dev/full"},
      {"a FIFO nobody reads", dir.File("fifo")},
      {"an existing folder", dir.File("folder")},
      {"a folder that does not exist", dir.File("missing/save.txt")},
      {"a folder of the system that nobody may create files in", "/proc/quillet-save.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings.savePath = c.savePath;
    ExpectFailure(Run(), RunOutcome::SaveWriteError);
    EXPECT_EQ(ReadBytes(settings.sourcePath), SOURCE);
  }
  EXPECT_TRUE(IsFifo(dir.File("fifo")));
  EXPECT_FALSE(Exists(dir.File("missing")));
}

TEST_F(SpecialFiles, TheNullDeviceTakesEverySaveAndTheCountIsRight) {
  settings.savePath = "/dev/null";
  ExpectSuccess(Run(), 2);
  EXPECT_EQ(ReadBytes(settings.sourcePath), SOURCE);
}

// Root ignores file permissions, so as root each check runs in a child
// process that has become the unprivileged user "nobody".
class Permissions : public SpecialFiles {
 protected:
  static constexpr uid_t NOBODY = 65534;

  void SetUp() override {
    SpecialFiles::SetUp();
    if (geteuid() != 0) return;
    for (const std::string& path : {dir.path(), settings.sourcePath, dir.File("folder")}) {
      ASSERT_EQ(chown(path.c_str(), NOBODY, NOBODY), 0) << path;
    }
  }

  // Runs `check` as an ordinary user; its failed expectations fail the test.
  void AsOrdinaryUser(const std::function<void()>& check) {
    if (geteuid() != 0) {
      check();
      return;
    }
    ::testing::FLAGS_gtest_death_test_style = "fast";
    EXPECT_EXIT(
        {
          if (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0) {
            std::_Exit(2);
          }
          check();
          std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
  }
};

TEST_F(Permissions, ASourceWithoutReadPermissionGivesTheReadMessage) {
  AsOrdinaryUser([&] {
    ASSERT_EQ(chmod(settings.sourcePath.c_str(), 0200), 0);
    ExpectFailure(Run(), RunOutcome::SourceReadError);
    EXPECT_FALSE(Exists(settings.savePath));
    ASSERT_EQ(chmod(settings.sourcePath.c_str(), 0600), 0);
    EXPECT_EQ(ReadBytes(settings.sourcePath), SOURCE);
  });
}

TEST_F(Permissions, ASaveFileInAReadOnlyFolderGivesTheWriteMessage) {
  AsOrdinaryUser([&] {
    settings.savePath = dir.File("folder/save.txt");
    ASSERT_EQ(chmod(dir.File("folder").c_str(), 0500), 0);
    ExpectFailure(Run(), RunOutcome::SaveWriteError);
    EXPECT_FALSE(Exists(settings.savePath));
    EXPECT_EQ(ReadBytes(settings.sourcePath), SOURCE);
  });
}

TEST_F(Permissions, AReadOnlySaveFileKeepsItsContent) {
  AsOrdinaryUser([&] {
    WriteBytes(settings.savePath, "old content");
    ASSERT_EQ(chmod(settings.savePath.c_str(), 0400), 0);
    ExpectFailure(Run(), RunOutcome::SaveWriteError);
    EXPECT_EQ(ReadBytes(settings.savePath), "old content");
  });
}

}  // namespace
}  // namespace quillet::testing
