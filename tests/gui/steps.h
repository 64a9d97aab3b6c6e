// The steps of a scenario: each one an action of the user or an observation of what the
// dialog shows. A failed observation throws CheckFailure.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "main_dialog_ids.h"
#include "scratch_folder.h"

struct Session {
  const RunningProgram& app;
  const ScratchFolder& folder;
  std::wstring program;  // path of the running executable
  HWND about = nullptr;  // the About box while a step has found it open
  HWND progress = nullptr;  // the progress window of a run while a step has found it open
  std::shared_ptr<void> lockedFile;  // a file this test holds open without sharing
  std::wstring savedTaskbarServer;  // the prefix's own taskbar server while the double stands in
};

struct Step {
  std::string label;
  std::function<void(Session&)> run;
};

extern const std::wstring kAboutCaption;

// Actions on the main dialog.
Step Click(int id);
Step Tick(int checkBox);  // a click on a check box, which must flip its tick
Step PressKey(WORD virtualKey);  // to the control that has the focus
Step Type(int id, const std::wstring& text);
Step TypeAnsi(int id, const std::string& bytes);  // bytes in code page 936
Step TypePath(int id, const std::wstring& fileName);  // a file of the scenario's folder
// The path of a file of the scenario's folder as Explorer's "copy as path" gives it, in
// double quotes, with spaces around as a paste from a text brings them.
Step PastePath(int id, const std::wstring& fileName);
Step SysCommand(WPARAM command);
// A file of the scenario's folder dropped on the middle of control `id`.
Step DropFile(const std::wstring& fileName, int id);
Step Close();  // WM_CLOSE, as the close box gives

// Files of the scenario's folder.
Step GiveFile(const std::wstring& name, const std::string& bytes);
Step ExpectFile(const std::wstring& name, const std::string& bytes);
Step ExpectNoFile(const std::wstring& name);
// `count` copies of `line`: a source that takes the run a while.
Step GiveRepeatedLines(const std::wstring& name, const std::string& line, size_t count);
// The read-only attribute of a file of the scenario's folder.
Step MakeReadOnly(const std::wstring& name, bool readOnly);
// Holds a file of the scenario's folder open, sharing nothing, until UnlockFile.
Step LockFile(const std::wstring& name);
Step UnlockFile();
// Folders of the scenario's folder, each element of `path` in turn.
Step GiveFolders(const std::wstring& path);
Step ExpectFileSize(const std::wstring& name, long long bytes);
// No temporary save file (".NAME.quillet-...") in the scenario's folder.
Step ExpectNoTemporaryFile();

// A run that takes a while.
// Its progress window: a visible top-level window of the program, owned by the main dialog,
// with the bytes done and the percentage, the time left, a progress bar and a Cancel button.
Step ExpectProgressWindow();
// For `forMs`, the main dialog answers WM_NULL within 200 ms every time, while the progress
// window stays open.
Step ExpectAnswersDuringRun(DWORD forMs);
// The progress window's minimize box: the main dialog goes down with it, the run goes on.
Step MinimizeProgressWindow();
// The close box, Alt+F4, the Exit button and Esc on the main dialog: none ends the program
// or the run.
Step TryToCloseDuringRun();
Step CancelRunWith(const std::string& how);  // "button", "Esc" or "close box" of the progress window
// The progress window closes by itself within `timeoutMs`.
Step WaitForRunEnd(DWORD timeoutMs);

// Observations of the main dialog.
Step ExpectEnabled(const std::vector<int>& ids, bool enabled);
Step ExpectText(int id, const std::wstring& text);
Step ExpectFocus(int id);
Step ExpectSelection(int id, int start, int end);
Step ExpectMessageBox(const std::wstring& caption, const std::wstring& text);
// The box of a run that failed on a file: "错误", `message` on its first line, then the file
// (of the scenario's folder) and the system's text for `error` in the user's language.
Step ExpectFailureBox(const std::wstring& message, const std::wstring& fileName, DWORD error);
// The same with the program's own reason.
Step ExpectFailureBox(const std::wstring& message, const std::wstring& fileName, const std::wstring& reason);
Step ExpectNoOtherWindow();
Step ExpectSystemMenuEndsWith(const std::wstring& itemText, UINT command);
Step ExpectMinimized(bool minimized);
Step ExpectExit();
Step ExpectStillRunning();  // the program and its main dialog are still there

// The About box.
Step ExpectAboutBox();
Step ExpectAboutLink(const std::wstring& address);
Step ClickAboutLink();
Step ExpectMessageBoxOverAbout(const std::wstring& caption, const std::wstring& text);
Step CloseAboutWith(const std::string& how);  // "OK", "Esc" or "close box"

// The open-file dialog of a browse button.
Step ChooseInFileDialog(const std::wstring& fileName);  // a file of the scenario's folder
Step CancelFileDialog();
// The text of `id` is the path of a file of the scenario's folder, lower-cased when asked.
enum class PathCase { AsGiven, Lower };
Step ExpectFolderPath(int id, const std::wstring& fileName, PathCase pathCase);

// F1 starts the system's help viewer for the help file named like the program; it reports
// that the file is missing in a box of its own, which this answers.
Step AnswerHelpViewer();

// The taskbar: the test double (taskbar_double/) stands in for the shell's taskbar object, in
// the prefix's registry, until RestoreTaskbar; it writes down what the program asks.
Step UseTaskbarDouble();
Step RestoreTaskbar();
// The progress states the program set on its taskbar button, in order (TBPF_* values).
Step ExpectTaskbarStates(const std::vector<int>& states);
// A run's taskbar states: TBPF_NORMAL with values up to `totalBytes`, then `last`.
Step ExpectTaskbarRun(long long totalBytes, int last);

// The prefix's registry: no program for web addresses or ".htm" files.
Step ForgetBrowser();
// Registers this test program as the browser, through HKEY_CLASSES_ROOT\http or through the
// ".htm" file class; started with a web address, it records the address in `recordName`, a
// file of the scenario's folder (see RecordArguments).
enum class BrowserKey { Http, HtmFiles };
Step RegisterRecordingBrowser(BrowserKey key, const std::wstring& recordName);
// Waits for the recording browser to write `recordName`, then compares its bytes.
Step ExpectRecorded(const std::wstring& recordName, const std::string& bytes);

// The recording browser: when this test program is started as
// `quillet_gui_tests --record FILE ARGUMENT...`, it writes its arguments, one a line in UTF-8,
// to FILE and ends. Returns true when it was started that way.
bool RecordArguments(int argc, wchar_t** argv);
