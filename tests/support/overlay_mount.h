// An overlay mount made for a test (lower, upper, work and merged folders in a
// scratch folder), unmounted when it goes; mounting needs root, and where it is
// not allowed, error() tells why so the test can say it skipped.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "temp_dir.h"

namespace quillet::testing {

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
  OverlayMount(const OverlayMount&) = delete;
  OverlayMount& operator=(const OverlayMount&) = delete;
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

}  // namespace quillet::testing
