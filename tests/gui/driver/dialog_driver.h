// Drives the Quillet dialog program from another process, the way a user would: by control
// id, with clicks and keys posted to its windows, and reads back what the user would see.
// Shared by the end-to-end tests and the Windows benchmark (bench/windows).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "owned_handle.h"

// How long a wait for something the program should do may take before it counts as a failure.
constexpr DWORD kWaitMs = 10000;

// How often a wait looks again.
constexpr DWORD kPollMs = 15;

// Polls `done` every `pollMs`; true when it held before `timeoutMs` passed.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = kWaitMs, DWORD pollMs = kPollMs);

std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);

// Visible top-level windows that `keep` accepts, given each window and its process id.
using WindowFilter = std::function<bool(HWND, DWORD)>;
std::vector<HWND> VisibleTopLevelWindows(const WindowFilter& keep);

// Visible top-level dialog windows (class "#32770") of a process.
std::vector<HWND> DialogsOf(DWORD processId);

// The static item that holds a message box's text.
constexpr int kMessageBoxTextId = 0xFFFF;

// A message box as the user saw it, already closed again.
struct SeenMessageBox {
  std::wstring caption;
  std::wstring text;
  HWND owner = nullptr;
};

class RunningProgram {
 public:
  // Starts the program with `folder` as its current folder and waits for its main dialog,
  // the top-level dialog captioned `mainCaption`.
  RunningProgram(const std::wstring& exePath, const std::wstring& folder, const std::wstring& mainCaption);
  RunningProgram(RunningProgram&&) = default;
  RunningProgram& operator=(RunningProgram&&) = default;
  // Ends the program if a scenario left it running.
  ~RunningProgram();

  HWND main() const { return main_; }
  HWND Item(int id) const;
  DWORD processId() const { return processId_; }

  // Returns once the dialog's thread has handled everything posted to it so far (or has
  // entered a modal loop because of it).
  void Settle() const;

  void Click(HWND button) const;                // a mouse click, as BM_CLICK
  void PressKey(HWND target, WORD virtualKey) const;  // key down and up
  void SetText(HWND control, const std::wstring& text) const;
  void SetAnsiText(HWND control, const std::string& bytes) const;  // bytes in the ANSI code page
  void SysCommand(WPARAM command) const;
  // A file dropped on the main dialog at `clientPoint` (its client coordinates): a posted
  // WM_DROPFILES. A drop handle means nothing in another process, so the DROPFILES block is
  // written into the program's memory and its address is the handle; the shell's drag loop
  // takes no part.
  void DropFile(const std::wstring& path, POINT clientPoint) const;

  HWND FocusedWindow() const;
  // The active window of the main dialog's thread: one question to the system, so it can be
  // asked often.
  HWND ActiveWindow() const;

  // Waits for a message box owned by `owner`, reads it, presses its OK button and waits
  // until it has gone.
  SeenMessageBox CloseMessageBox(HWND owner) const;
  // True when `window` is a message box owned by `owner`.
  static bool IsMessageBoxOf(HWND window, HWND owner);
  // A message box owned by `owner` once one shows, looking every `pollMs`; null when none
  // came within `timeoutMs`.
  HWND WaitForMessageBox(HWND owner, DWORD timeoutMs = kWaitMs, DWORD pollMs = kPollMs) const;
  // Reads the message box `box` of `owner`, presses its OK button and waits until it has gone.
  SeenMessageBox AnswerMessageBox(HWND box, HWND owner) const;
  // A dialog of the program other than the main dialog and captioned `caption`, or null.
  HWND FindDialog(const std::wstring& caption) const;
  HWND WaitForDialog(const std::wstring& caption) const;
  // True when, after the dialog thread settled, no window but the main dialog is open.
  bool OnlyMainDialogOpen() const;
  // True when, after the dialog thread settled, the program's visible top-level windows are
  // exactly `windows`.
  bool OnlyDialogsOpen(const std::vector<HWND>& windows) const;

  bool WaitForExit(DWORD timeoutMs = kWaitMs) const;

 private:
  OwnedHandle process_;
  OwnedHandle thread_;
  DWORD processId_ = 0;
  DWORD threadId_ = 0;
  HWND main_ = nullptr;
};
