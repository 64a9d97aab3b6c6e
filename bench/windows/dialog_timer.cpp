// Times runs of the dialog program Quillet.exe as a user starts them: it fills the source and
// save fields and the line options of one job, clicks Modify and waits for the report box.
// Each run's time goes from the click to the moment the report box shows, so the start of
// the program (and of Wine) is not in it.
//
// Usage: quillet_dialog_timer [--warmup N] [--runs N] QUILLET_EXE SOURCE SAVE [OPTION...]
// The OPTIONs are the command-line program's options of the line options, with the same
// meaning: any option of an edit ticks its box, and the partner field, when not given, is
// empty text or 0:
//   -f WORDS, -r FROM, -t TO, --add-head TEXT, --add-tail TEXT, --delete-head N,
//   --delete-tail N, --keep-head N, --keep-tail N
// Prints one line per timed run: seconds, lines written, and "success" or the report's
// caption and text. Exit status 0 when every report was the success one.

#include <windows.h>

#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "check.h"
#include "dialog_driver.h"
#include "main_dialog_ids.h"
#include "windows_path.h"

namespace {

// A run longer than this counts as hung.
constexpr DWORD kRunTimeoutMs = 30 * 60 * 1000;
// How often the report box is looked for (the error of a run's time): the active window of
// the program is asked every kActivePollMs, which costs Wine's server one request; every
// kScanPollMs all windows are searched, in case the box shows without becoming active.
constexpr DWORD kActivePollMs = 2;
constexpr DWORD kScanPollMs = 100;

const std::wstring kSuccessCaption = L"成功";
const std::wstring kSuccessPrefix = L"查找结束\r\n共发现";

struct OptionField {
  int box;    // the check box of the option
  int field;  // the field the command-line option fills
  bool count;  // an integer field, "0" when not given
};

const std::map<std::wstring, OptionField>& OptionFields() {
  static const std::map<std::wstring, OptionField> fields = {
      {L"-f", {kFilterBox, kFilterWords, false}},
      {L"-r", {kReplaceBox, kReplaceFrom, false}},
      {L"-t", {kReplaceBox, kReplaceTo, false}},
      {L"--add-head", {kAddBox, kAddHead, false}},
      {L"--add-tail", {kAddBox, kAddTail, false}},
      {L"--delete-head", {kDeleteBox, kDeleteHead, true}},
      {L"--delete-tail", {kDeleteBox, kDeleteTail, true}},
      {L"--keep-head", {kKeepBox, kKeepHead, true}},
      {L"--keep-tail", {kKeepBox, kKeepTail, true}},
  };
  return fields;
}

struct Job {
  int warmups = 1;
  int runs = 3;
  std::wstring program;
  std::wstring source;
  std::wstring save;
  std::map<int, std::wstring> fieldTexts;  // every option field, given or default
  std::map<int, bool> ticked;              // every option box
};

void Print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::optional<Job> ParseJob(const std::vector<std::wstring>& args) {
  Job job;
  for (const auto& [name, option] : OptionFields()) {
    job.fieldTexts[option.field] = option.count ? L"0" : L"";
    job.ticked[option.box] = false;
  }
  std::vector<std::wstring> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    if (i + 1 >= args.size() && arg.rfind(L"-", 0) == 0) return std::nullopt;
    if (arg == L"--warmup") {
      job.warmups = std::stoi(args[++i]);
    } else if (arg == L"--runs") {
      job.runs = std::stoi(args[++i]);
    } else if (auto found = OptionFields().find(arg); found != OptionFields().end()) {
      job.fieldTexts[found->second.field] = args[++i];
      job.ticked[found->second.box] = true;
    } else if (arg.rfind(L"-", 0) == 0) {
      return std::nullopt;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 3 || job.runs < 1 || job.warmups < 0) return std::nullopt;
  job.program = WindowsPath(paths[0]);
  job.source = WindowsPath(paths[1]);
  job.save = WindowsPath(paths[2]);
  return job;
}

bool IsTicked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Fills every field first, so that a tick, which collects the fields, finds valid counts.
void FillDialog(const RunningProgram& app, const Job& job) {
  app.SetText(app.Item(kSourcePath), job.source);
  app.SetText(app.Item(kSavePath), job.save);
  for (const auto& [field, text] : job.fieldTexts) app.SetText(app.Item(field), text);
  for (const auto& [id, wanted] : job.ticked) {
    HWND box = app.Item(id);
    if (IsTicked(box) == wanted) continue;
    app.Click(box);
    Check(WaitUntil([&] { return IsTicked(box) == wanted; }), "check box " + std::to_string(id) + " did not flip");
  }
}

struct TimedRun {
  double seconds = 0;
  SeenMessageBox report;
};

// The report box of the main dialog once it shows, or null after kRunTimeoutMs.
HWND WaitForReport(const RunningProgram& app) {
  HWND notBox = app.main();  // the last active window found to be no report box
  const DWORD begin = GetTickCount();
  DWORD lastScan = begin;
  while (GetTickCount() - begin < kRunTimeoutMs) {
    const HWND active = app.ActiveWindow();
    if (active != notBox) {
      if (RunningProgram::IsMessageBoxOf(active, app.main())) return active;
      if (active != nullptr) notBox = active;
    }
    if (GetTickCount() - lastScan >= kScanPollMs) {
      if (HWND box = app.WaitForMessageBox(app.main(), 0)) return box;
      lastScan = GetTickCount();
    }
    Sleep(kActivePollMs);
  }
  return nullptr;
}

TimedRun RunOnce(const RunningProgram& app) {
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  HWND modify = app.Item(kModify);
  QueryPerformanceCounter(&start);
  PostMessageW(modify, BM_CLICK, 0, 0);
  HWND box = WaitForReport(app);
  QueryPerformanceCounter(&end);
  Check(box != nullptr, "no report box within " + std::to_string(kRunTimeoutMs / 1000) + " s");
  TimedRun run;
  run.seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  run.report = app.AnswerMessageBox(box, app.main());
  return run;
}

// The lines written of a success report, or -1 for any other report.
long long LinesOfSuccess(const SeenMessageBox& report) {
  if (report.caption != kSuccessCaption || report.text.rfind(kSuccessPrefix, 0) != 0) return -1;
  const std::wstring count = report.text.substr(kSuccessPrefix.size());
  return count.empty() ? -1 : std::wcstoll(count.c_str(), nullptr, 10);
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  const std::vector<std::wstring> args(argv + 1, argv + argc);
  LocalFree(argv);
  std::optional<Job> job;
  try {
    job = ParseJob(args);
  } catch (const std::exception&) {  // a count that is no number
  }
  if (!job) {
    Print("usage: quillet_dialog_timer [--warmup N] [--runs N] QUILLET_EXE SOURCE SAVE [OPTION...]");
    return 2;
  }
  if (GetACP() != 936) {
    Print("the ANSI code page is " + std::to_string(GetACP()) +
          ", not 936; under Wine set LC_ALL=zh_CN.UTF-8 (scripts/wine-env.sh does)");
    return 2;
  }
  bool allSucceeded = true;
  try {
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    RunningProgram app(job->program, folder, L"Quillet");
    FillDialog(app, *job);
    for (int i = 0; i < job->warmups + job->runs; ++i) {
      const TimedRun run = RunOnce(app);
      const long long lines = LinesOfSuccess(run.report);
      allSucceeded = allSucceeded && lines >= 0;
      if (i < job->warmups) continue;
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.4f", run.seconds);
      Print(std::string(seconds) + "\t" + std::to_string(lines) + "\t" +
            (lines >= 0 ? std::string("success") : Quoted(run.report.caption) + " " + Quoted(run.report.text)));
    }
    app.Click(app.Item(kExit));
    Check(app.WaitForExit(), "the program did not end after Exit");
  } catch (const CheckFailure& failure) {
    Print(std::string("FAILED: ") + failure.what());
    return 1;
  }
  return allSucceeded ? 0 : 1;
}
