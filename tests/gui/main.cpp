// End-to-end tests of the Quillet dialog program, run under Windows or Wine: every scenario
// is a GoogleTest case of its own (QuilletDialog.<scenario>), which CTest lists one by one.
// Usage: quillet_gui_tests [GoogleTest flags] PATH-OF-Quillet.exe
//        quillet_gui_tests --record FILE ARGUMENT...  (the browser of the link scenarios)
// A path that starts with "/" is taken as a path of the Unix side of Wine (drive Z:).

#include <windows.h>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>

#include "check.h"
#include "scenarios.h"
#include "windows_path.h"

namespace {

// The program under test, from the command line.
std::wstring g_programPath;

std::wstring WideFromUtf8(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

class ScenarioTest : public ::testing::Test {
 public:
  ScenarioTest(Scenario scenario, int index) : scenario_(std::move(scenario)), index_(index) {}

  void TestBody() override {
    ASSERT_EQ(GetACP(), 936u)
        << "the ANSI code page must be 936; under Wine set LC_ALL=zh_CN.UTF-8 (scripts/wine-env.sh does)";
    std::string step = "start the program";
    std::string failed;
    try {
      ScratchFolder folder(std::to_wstring(index_));
      std::wstring program = g_programPath;
      if (!scenario_.copyAs.empty()) {
        program = folder.File(scenario_.copyAs);
        Check(CopyFileW(g_programPath.c_str(), program.c_str(), FALSE),
              "cannot copy the program to " + Utf8(program));
      }
      RunningProgram app(program, folder.path(), L"Quillet");
      Session session{app, folder, program, nullptr, nullptr, nullptr, {}};
      try {
        for (const Step& s : scenario_.steps) {
          step = s.label;
          s.run(session);
        }
      } catch (const CheckFailure& failure) {
        failed = failure.what();
      }
      // What a scenario changed outside its folder is put back whether it passed or not.
      for (const Step& s : scenario_.cleanup) {
        try {
          s.run(session);
        } catch (const CheckFailure& failure) {
          if (failed.empty()) {
            step = s.label;
            failed = failure.what();
          }
        }
      }
    } catch (const CheckFailure& failure) {
      failed = failure.what();
    }
    if (!failed.empty()) FAIL() << scenario_.name << "\n    at step: " << step << "\n    " << failed;
  }

 private:
  Scenario scenario_;
  int index_;
};

// A GoogleTest name: letters, digits and single underscores.
std::string TestName(const std::string& scenarioName, std::set<std::string>& taken) {
  std::string name;
  for (unsigned char c : scenarioName) {
    if (std::isalnum(c) != 0 && c < 0x80) {
      name += static_cast<char>(c);
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  std::string unique = name;
  for (int n = 2; !taken.insert(unique).second; ++n) unique = name + "_" + std::to_string(n);
  return unique;
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* wideArgv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (RecordArguments(argc, wideArgv)) return 0;
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8(wideArgv[i]));
  LocalFree(wideArgv);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int count = argc;
  ::testing::InitGoogleTest(&count, argv.data());

  const bool listing = ::testing::GTEST_FLAG(list_tests);
  if (count < 2 && !listing) {
    std::fputs("usage: quillet_gui_tests [GoogleTest flags] PATH-OF-Quillet.exe\n", stderr);
    return 2;
  }
  if (count >= 2) g_programPath = WindowsPath(WideFromUtf8(argv[1]));

  std::set<std::string> taken;
  int index = 0;
  for (Scenario& scenario : AllScenarios()) {
    ++index;
    const std::string name = TestName(scenario.name, taken);
    ::testing::RegisterTest("QuilletDialog", name.c_str(), nullptr, nullptr, __FILE__,
                            __LINE__, [scenario, index]() -> ::testing::Test* {
                              return new ScenarioTest(scenario, index);
                            });
  }
  return RUN_ALL_TESTS();
}
