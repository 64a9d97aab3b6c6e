// The quillet program run through sh, for tests that attack it from outside:
// redirections, limits, other users, signals.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace quillet::testing {

// An address sanitizer needs the address space for itself: there, runs under
// a limit of it (ulimit -v) are left out.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_LIMITS_WORK = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ADDRESS_LIMITS_WORK = false;
#else
constexpr bool ADDRESS_LIMITS_WORK = true;
#endif
#else
constexpr bool ADDRESS_LIMITS_WORK = true;
#endif

struct ShellOutcome {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs `script` with sh in `dir`; "$Q" in it stands for the program and
// "$AS_USER" for a prefix that runs a command as a user without privileges
// (empty when the tests do not run as root). The output goes to files outside
// `dir`, so that its listing stays the test's.
inline ShellOutcome Shell(const TempDir& dir, const std::string& script) {
  static int serial = 0;
  const std::string out = dir.path() + ".out" + std::to_string(++serial);
  const std::string err = dir.path() + ".err" + std::to_string(serial);
  const std::string asUser =
      ::geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups" : "";
  const std::string command = "cd '" + dir.path() + "' && Q='" QUILLET_PROGRAM "' AS_USER='" +
                              asUser + "' LC_ALL=C.UTF-8 sh -c '" + script + "' >'" + out +
                              "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  ShellOutcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                       ReadBytes(out), ReadBytes(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return outcome;
}

// Whether a file whose name marks it as a temporary save is anywhere under `folder`.
inline bool HoldsTemporaryFile(const std::string& folder) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string().find(".quillet-") != std::string::npos) return true;
  }
  return false;
}

// The folder `dir`, open to the user without privileges that $AS_USER runs as.
inline void OpenToAll(const TempDir& dir) {
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
}

}  // namespace quillet::testing
