// End-to-end tests of the Quillet dialog program, run under Windows or Wine.
// Usage: quillet_gui_tests PATH-OF-Quillet.exe [PART-OF-A-SCENARIO-NAME]
//        quillet_gui_tests --record FILE ARGUMENT...  (the browser of the link scenarios)
// A path that starts with "/" is taken as a path of the Unix side of Wine (drive Z:).

#include <windows.h>

#include <cstdio>
#include <string>

#include "check.h"
#include "scenarios.h"
#include "windows_path.h"

namespace {

void Print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

bool Run(const Scenario& scenario, const std::wstring& exePath, int index) {
  std::string step = "start the program";
  try {
    ScratchFolder folder(std::to_wstring(index));
    std::wstring program = exePath;
    if (!scenario.copyAs.empty()) {
      program = folder.File(scenario.copyAs);
      Check(CopyFileW(exePath.c_str(), program.c_str(), FALSE), "cannot copy the program to " + Utf8(program));
    }
    RunningProgram app(program, folder.path(), L"Quillet");
    Session session{app, folder, program};
    for (const Step& s : scenario.steps) {
      step = s.label;
      s.run(session);
    }
    return true;
  } catch (const CheckFailure& failure) {
    Print("FAILED: " + scenario.name + "\n    at step: " + step + "\n    " + failure.what());
    return false;
  }
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (RecordArguments(argc, argv)) return 0;
  if (argc < 2) {
    Print("usage: quillet_gui_tests PATH-OF-Quillet.exe [PART-OF-A-SCENARIO-NAME]");
    return 2;
  }
  const std::wstring exePath = WindowsPath(argv[1]);
  const std::string only = argc > 2 ? Utf8(argv[2]) : "";
  LocalFree(argv);

  if (GetACP() != 936) {
    Print("FAILED: the ANSI code page is " + std::to_string(GetACP()) +
          ", not 936; under Wine set LC_ALL=zh_CN.UTF-8 (scripts/wine-env.sh does)");
    Print("0 passed, 1 failed");
    return 1;
  }

  int passed = 0;
  int failed = 0;
  int index = 0;
  for (const Scenario& scenario : AllScenarios()) {
    ++index;
    if (!only.empty() && scenario.name.find(only) == std::string::npos) continue;
    DWORD start = GetTickCount();
    if (Run(scenario, exePath, index)) {
      ++passed;
      Print("ok " + std::to_string(GetTickCount() - start) + " ms: " + scenario.name);
    } else {
      ++failed;
    }
  }
  Print(std::to_string(passed) + " passed, " + std::to_string(failed) + " failed");
  return failed == 0 && passed > 0 ? 0 : 1;
}
