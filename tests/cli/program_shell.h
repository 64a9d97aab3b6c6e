// Running the program under test (QUILLET_PROGRAM) from a shell script in a
// test's folder, with its exit code and both outputs.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace quillet::testing {

struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs `script` with sh in `dir`; "Q" in it stands for the program. The
// output goes to files outside `dir`, so that its listing stays the test's.
inline Outcome Shell(const TempDir& dir, const std::string& script,
                     const char* locale = "C.UTF-8") {
  static int serial = 0;
  const std::string out = dir.path() + ".out" + std::to_string(++serial);
  const std::string err = dir.path() + ".err" + std::to_string(serial);
  const std::string command = "cd '" + dir.path() + "' && Q='" QUILLET_PROGRAM "' LC_ALL=" +
                              locale + " sh -c '" + script + "' >'" + out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  Outcome outcome{WEXITSTATUS(status), ReadBytes(out), ReadBytes(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return outcome;
}

}  // namespace quillet::testing
