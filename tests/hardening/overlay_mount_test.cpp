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
#include "temp_dir.h"

namespace quillet::testing {
namespace {

class OverlayMount {
 public:
  explicit OverlayMount(const TempDir& dir) : merged_(dir.File("merged")) {
    for (const char* name : {"lower", "upper", "work", "merged"}) {
      ::mkdir(dir.File(name).c_str(), 0755);
    }
    const std::string options = "lowerdir=" + dir.File("lower") + ",upperdir=" + dir.File("upper") +
                                ",workdir=" + dir.File("work");
    mounted_ = ::mount("overlay", merged_.c_str(), "overlay", 0, options.c_str()) == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~OverlayMount() {
    if (mounted_) ::umount(merged_.c_str());
  }
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

 private:
  std::string merged_;
  bool mounted_ = false;
  std::string error_;
};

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
