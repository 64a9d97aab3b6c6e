// A save path that turns into the source between the check of its name and
// the opening of the save file: the open file itself is compared with the
// source before anything is emptied.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "quillet/file_run.h"
#include "forwarding_file_system.h"
#include "temp_dir.h"

namespace quillet::testing {
namespace {

// The real file layer, with a hook that runs right after the save path's
// identity has been asked for.
class SwappingFileSystem : public ForwardingFileSystem {
 public:
  explicit SwappingFileSystem(std::function<void()> swap) : swap_(std::move(swap)) {}
  bool IdentityOf(const std::string& path, FileIdentity& identity) override {
    const bool known = ForwardingFileSystem::IdentityOf(path, identity);
    swap_();
    return known;
  }

 private:
  std::function<void()> swap_;
};

TEST(SameFileRace, ALinkSwappedToTheSourceAfterTheCheckIsStillRefused) {
  TempDir dir;
  const std::string source = dir.File("source.txt");
  const std::string other = dir.File("other.txt");
  const std::string link = dir.File("save.txt");
  WriteBytes(source, "precious\r\n");
  WriteBytes(other, "old save\r\n");
  ASSERT_EQ(::symlink(other.c_str(), link.c_str()), 0);
  SwappingFileSystem files([&] {
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink(source.c_str(), link.c_str()), 0);
  });
  const RunResult result = RunFileToFile(source, link, LineOptions(), CodePage(), files);
  EXPECT_EQ(result.outcome, RunOutcome::SameFile);
  EXPECT_EQ(ReadBytes(source), "precious\r\n");
  EXPECT_EQ(ReadBytes(other), "old save\r\n");
}

}  // namespace
}  // namespace quillet::testing
