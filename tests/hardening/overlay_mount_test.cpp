// The source seen through an overlay mount: the merged view and the lower
// file are one file with two device numbers. Naming one as the source and the
// other as the save file must be refused, with the source intact.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "quillet/file_run.h"
#include "overlay_mount.h"
#include "temp_dir.h"

namespace quillet::testing {
namespace {

TEST(OverlayMount, TheSourceUnderAnotherDeviceNumberIsRefusedAsTheSaveFile) {
  TempDir dir;
  OverlayMount overlay(dir);
  WriteBytes(dir.File("lower/source.txt"), "precious\r\n");
  if (!overlay.mounted()) {
    GTEST_SKIP() << "an overlay cannot be mounted here (" << overlay.error()
                 << "); run the tests as root to check this";
  }
  const std::string merged = dir.File("merged/source.txt");
  const std::string lower = dir.File("lower/source.txt");
  struct stat a, b;
  ASSERT_EQ(::stat(merged.c_str(), &a), 0);
  ASSERT_EQ(::stat(lower.c_str(), &b), 0);
  ASSERT_NE(a.st_dev, b.st_dev) << "the two views must differ in device number for this test";

  for (const auto& [source, save] : {std::pair{merged, lower}, std::pair{lower, merged}}) {
    SCOPED_TRACE(source + " -> " + save);
    const RunResult result = RunFileToFile(source, save, LineOptions(), CodePage());
    EXPECT_EQ(result.outcome, RunOutcome::SameFile);
    EXPECT_EQ(ReadBytes(lower), "precious\r\n");
    EXPECT_EQ(ReadBytes(merged), "precious\r\n");
  }
}

}  // namespace
}  // namespace quillet::testing
