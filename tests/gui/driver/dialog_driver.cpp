/*
 * Drives the program under test from outside its process. RunningProgram starts the program, finds
 * its main dialog by caption and keeps the process handle, the process id and the dialog thread's
 * id. Each later action is a message posted or sent to the program's windows, and the click, key,
 * drop and system-command actions end with Settle, so the next check sees the state after the
 * program has handled them. The program's windows are found by walking the visible top-level
 * windows and filtering by process id and the dialog class "#32770". Message boxes are told apart
 * by their owner and their text item, and every wait polls through WaitUntil.
 */
#include "dialog_driver.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "check.h"

namespace {

// EnumWindows callback. param is the address of the filter-and-result pair built by
// VisibleTopLevelWindows, and returning TRUE keeps the walk going over every top-level window.
BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<std::pair<const WindowFilter*, std::vector<HWND>>*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (IsWindowVisible(window) && (*search->first)(window, process)) search->second.push_back(window);
  return TRUE;
}

}  // namespace

// The tick difference is unsigned, so it stays correct when GetTickCount wraps. On timeout done is
// asked once more, so a condition that turned true during the last sleep still counts.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD pollMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    if (GetTickCount() - start >= timeoutMs) return done();
    Sleep(pollMs);
  }
}

std::wstring WindowText(HWND window) {
  // GetWindowText gives only the stored caption of another process's window, not the text of
  // an edit control, so the text is asked for with WM_GETTEXT.
  DWORD_PTR length = 0;
  // If the program does not answer within kWaitMs, the result is an empty string rather than a
  // blocked test.
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kWaitMs, &length)) return {};
  // One extra character holds the terminator that WM_GETTEXT writes. The string is then cut to the
  // count actually copied, which stays 0 if this send fails.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL, kWaitMs,
                      &copied);
  text.resize(copied);
  return text;
}

std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  // Class names longer than 63 characters are cut; "#32770" fits.
  GetClassNameW(window, name, 64);
  return name;
}

std::vector<HWND> VisibleTopLevelWindows(const WindowFilter& keep) {
  // The filter and the result list reach CollectWindow together as one pair passed through the
  // LPARAM.
  std::pair<const WindowFilter*, std::vector<HWND>> search{&keep, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.second;
}

std::vector<HWND> DialogsOf(DWORD processId) {
  return VisibleTopLevelWindows(
      [processId](HWND window, DWORD process) { return process == processId && ClassName(window) == L"#32770"; });
}

RunningProgram::RunningProgram(const std::wstring& exePath, const std::wstring& folder,
                               const std::wstring& mainCaption) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into the command line, so it gets a modifiable string holding the
  // quoted path.
  std::wstring commandLine = L"\"" + exePath + L"\"";
  if (!CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &info)) {
    throw CheckFailure("cannot start " + Utf8(exePath) + " (error " + std::to_string(GetLastError()) + ")");
  }
  process_.reset(info.hProcess);
  thread_.reset(info.hThread);
  processId_ = info.dwProcessId;
  // Waits up to kWaitMs for the new process to first wait for input. The result is not checked,
  // because the caption poll below decides.
  WaitForInputIdle(process_.get(), kWaitMs);
  // The first start in a fresh Wine session is slow.
  WaitUntil(
      [&] {
        // If several dialogs carry the caption, the last one enumerated is kept.
        for (HWND dialog : DialogsOf(processId_)) {
          if (WindowText(dialog) == mainCaption) main_ = dialog;
        }
        return main_ != nullptr;
      },
      3 * kWaitMs);
  Check(main_ != nullptr, "no dialog captioned " + Quoted(mainCaption) + " appeared");
  // FocusedWindow and ActiveWindow ask about this thread.
  threadId_ = GetWindowThreadProcessId(main_, nullptr);
}

RunningProgram::~RunningProgram() {
  // A moved-from object holds no process handle and is skipped, and a process that has already
  // ended is left alone.
  if (process_.get() != nullptr && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
    // The process ends with exit code 1. The wait lets it finish ending before OwnedHandle closes
    // the handle.
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), kWaitMs);
  }
}

HWND RunningProgram::Item(int id) const {
  HWND item = GetDlgItem(main_, id);
  Check(item != nullptr, "the main dialog has no control " + std::to_string(id));
  return item;
}

void RunningProgram::Settle() const {
  // A message sent from another thread is handled at the target's next message retrieval,
  // ahead of posted ones; the second send therefore returns only after the dialog has
  // finished with whatever was posted before the first one, or entered a modal loop.
  for (int i = 0; i < 2; ++i) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &result);
  }
}

void RunningProgram::Click(HWND button) const {
  // The click is posted rather than sent, so a click that opens a modal box does not block the
  // driver. Settle returns once that box's modal loop is running.
  PostMessageW(button, BM_CLICK, 0, 0);
  Settle();
}

void RunningProgram::PressKey(HWND target, WORD virtualKey) const {
  UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
  // The lParam is shaped like a real key press: repeat count 1 and the scan code in bits 16 to 23.
  // The key-up also sets bit 30 (the key was down) and bit 31 (the key is being released).
  PostMessageW(target, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
  PostMessageW(target, WM_KEYUP, virtualKey, 1 | (scan << 16) | (1u << 30) | (1u << 31));
  Settle();
}

void RunningProgram::SetText(HWND control, const std::wstring& text) const {
  // Sent, so the call returns once the control holds the text; no Settle follows.
  SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void RunningProgram::SetAnsiText(HWND control, const std::string& bytes) const {
  // Going through the ANSI entry point lets a scenario hand over exact code page 936 byte
  // sequences.
  SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()));
}

void RunningProgram::DropFile(const std::wstring& path, POINT clientPoint) const {
  DROPFILES header{};
  // pFiles is the offset from the start of the block to the file list, which follows the header
  // directly.
  header.pFiles = sizeof(DROPFILES);
  header.pt = clientPoint;
  header.fNC = FALSE;
  header.fWide = TRUE;
  // The header, the path and the empty name that ends the list.
  std::vector<char> block(sizeof(header) + (path.size() + 2) * sizeof(wchar_t), 0);
  std::memcpy(block.data(), &header, sizeof(header));
  // Only the path's characters are copied. The zero-filled block already supplies the path's
  // terminator and the empty name after it.
  std::memcpy(block.data() + sizeof(header), path.c_str(), path.size() * sizeof(wchar_t));
  // Left to the program: it ends with the scenario.
  void* remote = VirtualAllocEx(process_.get(), nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  Check(remote != nullptr, "cannot allocate the drop in the program");
  SIZE_T written = 0;
  Check(WriteProcessMemory(process_.get(), remote, block.data(), block.size(), &written) && written == block.size(),
        "cannot write the drop into the program");
  PostMessageW(main_, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
  Settle();
}

void RunningProgram::SysCommand(WPARAM command) const {
  PostMessageW(main_, WM_SYSCOMMAND, command, 0);
  Settle();
}

HWND RunningProgram::FocusedWindow() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // Null when the query fails, for example after the thread has ended.
  if (!GetGUIThreadInfo(threadId_, &info)) return nullptr;
  return info.hwndFocus;
}

HWND RunningProgram::ActiveWindow() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(threadId_, &info)) return nullptr;
  return info.hwndActive;
}

bool RunningProgram::IsMessageBoxOf(HWND window, HWND owner) {
  // The window must differ from the owner, be owned by it, be a dialog and have the message-box
  // text item. An owned dialog without that item does not count.
  return window != nullptr && window != owner && GetWindow(window, GW_OWNER) == owner &&
         ClassName(window) == L"#32770" && GetDlgItem(window, kMessageBoxTextId) != nullptr;
}

SeenMessageBox RunningProgram::CloseMessageBox(HWND owner) const {
  HWND box = WaitForMessageBox(owner);
  Check(box != nullptr, "no message box appeared over " + Quoted(WindowText(owner)));
  return AnswerMessageBox(box, owner);
}

HWND RunningProgram::WaitForMessageBox(HWND owner, DWORD timeoutMs, DWORD pollMs) const {
  HWND box = nullptr;
  WaitUntil(
      [&] {
        for (HWND dialog : DialogsOf(processId_)) {
          // If several boxes match in one pass, the last one enumerated wins.
          if (IsMessageBoxOf(dialog, owner)) box = dialog;
        }
        return box != nullptr;
      },
      timeoutMs, pollMs);
  return box;
}

SeenMessageBox RunningProgram::AnswerMessageBox(HWND box, HWND owner) const {
  // Caption and text are read before OK is pressed, while the box still exists.
  SeenMessageBox seen{WindowText(box), WindowText(GetDlgItem(box, kMessageBoxTextId)), owner};
  HWND ok = GetDlgItem(box, IDOK);
  Check(ok != nullptr, "the message box " + Quoted(seen.text) + " has no OK button");
  PostMessageW(ok, BM_CLICK, 0, 0);
  // Waits up to kWaitMs for the box to be destroyed. Settle then lets the owner finish whatever
  // follows the box's closing.
  Check(WaitUntil([&] { return !IsWindow(box); }), "the message box " + Quoted(seen.text) + " did not close");
  Settle();
  return seen;
}

HWND RunningProgram::FindDialog(const std::wstring& caption) const {
  for (HWND dialog : DialogsOf(processId_)) {
    // The first dialog in enumeration order with a matching caption is returned.
    if (dialog != main_ && WindowText(dialog) == caption) return dialog;
  }
  return nullptr;
}

HWND RunningProgram::WaitForDialog(const std::wstring& caption) const {
  HWND dialog = nullptr;
  // The assignment inside the lambda leaves the result of the last lookup in dialog, so the check
  // below sees it after a timeout too.
  WaitUntil([&] { return (dialog = FindDialog(caption)) != nullptr; });
  Check(dialog != nullptr, "no dialog captioned " + Quoted(caption) + " appeared");
  return dialog;
}

bool RunningProgram::OnlyMainDialogOpen() const {
  // Settling first means a window that the last action was about to open or close is counted in
  // its final state.
  Settle();
  for (HWND dialog : DialogsOf(processId_)) {
    if (dialog != main_) return false;
  }
  return true;
}

bool RunningProgram::OnlyDialogsOpen(const std::vector<HWND>& windows) const {
  Settle();
  const std::vector<HWND> open =
      VisibleTopLevelWindows([this](HWND, DWORD process) { return process == processId_; });
  // Both the count and the members must match, so any extra visible window of the program makes
  // this false, whether or not it is a dialog.
  if (open.size() != windows.size()) return false;
  for (HWND window : windows) {
    if (std::find(open.begin(), open.end(), window) == open.end()) return false;
  }
  return true;
}

bool RunningProgram::WaitForExit(DWORD timeoutMs) const {
  // False both on a timeout and when the wait itself fails.
  return WaitForSingleObject(process_.get(), timeoutMs) == WAIT_OBJECT_0;
}
