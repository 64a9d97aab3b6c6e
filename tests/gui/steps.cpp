/*
 * Builds the Step values that scenarios are made of: each is a description plus a lambda run
 * against a Session, which drives the program through s.app, reads and writes files through
 * s.folder, and throws CheckFailure through Check or CheckEqual. Some steps leave state in the
 * Session for later steps to use. ExpectProgressWindow sets s.progress for the run-time steps, and
 * WaitForRunEnd clears it. ExpectAboutBox sets s.about for the link and close steps. LockFile
 * keeps a handle until UnlockFile, and UseTaskbarDouble saves the registry value that
 * RestoreTaskbar puts back. The browser and taskbar steps change HKEY_CLASSES_ROOT, and
 * ForgetBrowser and RestoreTaskbar undo those changes.
 */
#include "steps.h"

#include "check.h"

const std::wstring kAboutCaption = L"关于Quillet";

namespace {

std::string Id(int id) { return std::to_string(id); }

// Only BST_CHECKED counts, so an indeterminate box reads as not ticked.
bool IsTicked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

struct TextSize {
  int width;
  int height;
};

// The size of `text` in the dialogs' font, 9-point "宋体", on the screen.
TextSize MeasureInDialogFont(const std::wstring& text) {
  HDC screen = GetDC(nullptr);
  // A negative height asks for the character height in pixels: at 96 dots per inch, 9 points give
  // -MulDiv(9, 96, 72) = -12.
  HFONT font = CreateFontW(-MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_DONTCARE,
                           L"宋体");
  HGDIOBJ previous = SelectObject(screen, font);
  SIZE size{};
  GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
  // The previous font goes back into the screen context before the new one is deleted, because a
  // font still selected into a context must not be deleted.
  SelectObject(screen, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return {size.cx, size.cy};
}

}  // namespace

Step Click(int id) {
  return {"click " + Id(id), [id](Session& s) { s.app.Click(s.app.Item(id)); }};
}

Step Tick(int checkBox) {
  return {"click check box " + Id(checkBox), [checkBox](Session& s) {
            HWND box = s.app.Item(checkBox);
            // The state is read before the click, and the step waits until it flips. A click the
            // program ignores therefore fails here instead of passing on a stale reading.
            bool before = IsTicked(box);
            s.app.Click(box);
            Check(WaitUntil([&] { return IsTicked(box) != before; }), "the tick did not change");
          }};
}

Step PressKey(WORD virtualKey) {
  return {"press key " + std::to_string(virtualKey), [virtualKey](Session& s) {
            HWND focus = s.app.FocusedWindow();
            // Keys go to whichever window has the focus, or to the main dialog when nothing in the
            // program has it.
            s.app.PressKey(focus != nullptr ? focus : s.app.main(), virtualKey);
          }};
}

Step Type(int id, const std::wstring& text) {
  return {"put " + Quoted(text) + " into " + Id(id), [id, text](Session& s) { s.app.SetText(s.app.Item(id), text); }};
}

Step TypeAnsi(int id, const std::string& bytes) {
  return {"put ANSI text into " + Id(id), [id, bytes](Session& s) { s.app.SetAnsiText(s.app.Item(id), bytes); }};
}

Step TypePath(int id, const std::wstring& fileName) {
  return {"put the path of " + Utf8(fileName) + " into " + Id(id),
          [id, fileName](Session& s) { s.app.SetText(s.app.Item(id), s.folder.File(fileName)); }};
}

Step PastePath(int id, const std::wstring& fileName) {
  return {"paste the quoted path of " + Utf8(fileName) + " into " + Id(id), [id, fileName](Session& s) {
            // The field receives two spaces, the full path in double quotes, then one more space.
            s.app.SetText(s.app.Item(id), L"  \"" + s.folder.File(fileName) + L"\" ");
          }};
}

Step SysCommand(WPARAM command) {
  return {"system command " + std::to_string(command), [command](Session& s) { s.app.SysCommand(command); }};
}

Step DropFile(const std::wstring& fileName, int id) {
  return {"drop " + Utf8(fileName) + " on " + Id(id), [fileName, id](Session& s) {
            RECT rect{};
            GetWindowRect(s.app.Item(id), &rect);
            // The centre of the control is taken in screen coordinates, then converted to the main
            // dialog's client coordinates for DropFile.
            POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
            ScreenToClient(s.app.main(), &middle);
            s.app.DropFile(s.folder.File(fileName), middle);
          }};
}

Step Close() {
  return {"close box (WM_CLOSE)", [](Session& s) {
            // Posting returns at once, so the driver is not held while the program handles the
            // close. Settle then lets the program act on the message.
            PostMessageW(s.app.main(), WM_CLOSE, 0, 0);
            s.app.Settle();
          }};
}

Step GiveFile(const std::wstring& name, const std::string& bytes) {
  return {"write " + Utf8(name), [name, bytes](Session& s) { WriteBytes(s.folder.File(name), bytes); }};
}

Step ExpectFile(const std::wstring& name, const std::string& bytes) {
  return {"compare " + Utf8(name), [name, bytes](Session& s) {
            std::string actual = ReadBytes(s.folder.File(name));
            if (actual != bytes) {
              // Each byte becomes one wide character, without decoding, only so Quoted can show
              // both contents.
              std::wstring shownActual(actual.begin(), actual.end());
              std::wstring shownExpected(bytes.begin(), bytes.end());
              throw CheckFailure("bytes differ: got " + Quoted(shownActual) + ", expected " + Quoted(shownExpected));
            }
          }};
}

Step ExpectNoFile(const std::wstring& name) {
  return {"no file " + Utf8(name),
          [name](Session& s) { Check(!FileExists(s.folder.File(name)), "the file was created: a run took place"); }};
}

Step MakeReadOnly(const std::wstring& name, bool readOnly) {
  return {std::string(readOnly ? "make " : "clear ") + Utf8(name) + " read-only", [name, readOnly](Session& s) {
            // FILE_ATTRIBUTE_NORMAL clears every attribute, not only read-only.
            Check(SetFileAttributesW(s.folder.File(name).c_str(),
                                     readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL),
                  "cannot set the attributes of " + Utf8(name));
          }};
}

Step LockFile(const std::wstring& name) {
  return {"hold " + Utf8(name) + " open, sharing nothing", [name](Session& s) {
            // A share mode of 0 makes any other open of the file fail while this handle is held.
            HANDLE file = CreateFileW(s.folder.File(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            Check(file != INVALID_HANDLE_VALUE, "cannot open " + Utf8(name));
            // The handle stays open until UnlockFile resets lockedFile, or until the Session
            // releases it, and then CloseHandle runs.
            s.lockedFile.reset(file, [](void* handle) { CloseHandle(handle); });
          }};
}

Step UnlockFile() {
  return {"let the file go", [](Session& s) { s.lockedFile.reset(); }};
}

Step GiveRepeatedLines(const std::wstring& name, const std::string& line, size_t count) {
  return {"write " + std::to_string(count) + " lines to " + Utf8(name),
          [name, line, count](Session& s) { WriteRepeatedLine(s.folder.File(name), line, count); }};
}

Step GiveFolders(const std::wstring& path) {
  return {"make the folders " + Utf8(path), [path](Session& s) {
            // Makes each prefix in turn: "a\b\c" gives a, a\b, then a\b\c. On the last pass end is
            // npos, so substr takes the whole path before the loop stops. Folders that already
            // exist are accepted by MakeFolder.
            for (size_t end = path.find(L'\\'); ; end = path.find(L'\\', end + 1)) {
              MakeFolder(s.folder.File(path.substr(0, end)));
              if (end == std::wstring::npos) break;
            }
          }};
}

Step ExpectFileSize(const std::wstring& name, long long bytes) {
  return {"size of " + Utf8(name),
          [name, bytes](Session& s) { CheckEqual(FileSize(s.folder.File(name)), bytes, "file size"); }};
}

Step ExpectNoTemporaryFile() {
  return {"no temporary save file", [](Session& s) {
            const std::vector<std::wstring> left = NamesMatching(s.folder.path(), L"*.quillet-*");
            // Only the first leftover name is reported.
            Check(left.empty(), "left behind: " + (left.empty() ? std::string() : Utf8(left.front())));
          }};
}

namespace {

const std::wstring kProgressCaption = L"正在修改";
constexpr int kProgressText = 1020;
constexpr int kProgressBar = 1021;
constexpr int kProgressTime = 1022;

HWND FindProgressWindow(const Session& s) {
  // Looks only at visible top-level windows of the program's process, skips the main dialog, and
  // matches the caption exactly.
  for (HWND window : VisibleTopLevelWindows(
           [&](HWND, DWORD process) { return process == s.app.processId(); })) {
    if (window != s.app.main() && WindowText(window) == kProgressCaption) return window;
  }
  return nullptr;
}

void CheckProgressWindowOpen(const Session& s, const std::string& when) {
  // s.progress is set only by ExpectProgressWindow, so that step must come first.
  Check(s.progress != nullptr && IsWindow(s.progress) && IsWindowVisible(s.progress),
        "the progress window is not open " + when + ": the run ended too soon to test");
}

double MillisecondsSince(LARGE_INTEGER start) {
  LARGE_INTEGER now;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  // Example: 50000 counts at a frequency of 10,000,000 per second give 1000 × 50000 / 10,000,000 =
  // 5 ms.
  return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

Step ExpectProgressWindow() {
  return {"progress window open", [](Session& s) {
            // The assignment inside the condition stores each poll's result, so once the wait
            // succeeds s.progress holds the window for later steps.
            Check(WaitUntil([&] { return (s.progress = FindProgressWindow(s)) != nullptr; }),
                  "no progress window appeared");
            Check(GetWindow(s.progress, GW_OWNER) == s.app.main(), "the progress window is not owned by the main dialog");
            Check(!IsWindowEnabled(s.app.main()), "the main dialog takes input during the run");
            HWND bar = GetDlgItem(s.progress, kProgressBar);
            Check(bar != nullptr && ClassName(bar) == L"msctls_progress32", "the progress window has no progress bar");
            CheckEqual(WindowText(GetDlgItem(s.progress, IDCANCEL)), L"取消", "Cancel button");
            // "已处理 1,048,576 / 50,331,648 字节 (2%)" and "剩余时间: 约 12 秒" or "剩余时间: 正在估算…".
            Check(WaitUntil([&] {
                    const std::wstring text = WindowText(GetDlgItem(s.progress, kProgressText));
                    return text.rfind(L"已处理 ", 0) == 0 && text.find(L"%)") != std::wstring::npos;
                  }),
                  "the progress window says " + Quoted(WindowText(GetDlgItem(s.progress, kProgressText))));
            Check(WaitUntil([&] { return WindowText(GetDlgItem(s.progress, kProgressTime)).rfind(L"剩余时间: ", 0) == 0; }),
                  "the time left reads " + Quoted(WindowText(GetDlgItem(s.progress, kProgressTime))));
          }};
}

Step ExpectAnswersDuringRun(DWORD forMs) {
  return {"the main dialog answers during the run", [forMs](Session& s) {
            CheckProgressWindowOpen(s, "at the start");
            const DWORD start = GetTickCount();
            int answers = 0;
            double slowest = 0;
            // Unsigned subtraction still gives the elapsed time when the tick count wraps around.
            while (GetTickCount() - start < forMs) {
              LARGE_INTEGER sent;
              QueryPerformanceCounter(&sent);
              DWORD_PTR result = 0;
              const LRESULT answered =
                  SendMessageTimeoutW(s.app.main(), WM_NULL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, 200, &result);
              const double took = MillisecondsSince(sent);
              Check(answered != 0, "the main dialog did not answer WM_NULL within 200 ms");
              // The driver's own clock is checked as well, so a reply counts only if the round
              // trip fits in 200 ms.
              Check(took <= 200, "the main dialog answered after " + std::to_string(took) + " ms");
              slowest = took > slowest ? took : slowest;
              ++answers;
              // Pausing 30 ms between probes means a 1000 ms window gives roughly 25 to 30 probes,
              // well above the 5 required below.
              Sleep(30);
            }
            Check(answers >= 5, "only " + std::to_string(answers) + " answers");
            CheckProgressWindowOpen(s, "at the end");
          }};
}

Step MinimizeProgressWindow() {
  return {"minimize the progress window", [](Session& s) {
            CheckProgressWindowOpen(s, "before minimizing");
            // Minimizing the progress window must minimize the main dialog too, while the run
            // keeps going.
            PostMessageW(s.progress, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            s.app.Settle();
            Check(WaitUntil([&] { return IsIconic(s.app.main()) != FALSE; }), "the main dialog is not minimized");
            Check(IsWindow(s.progress), "the progress window closed: the run ended");
            // A false result means the process is still alive after 100 ms.
            Check(!s.app.WaitForExit(100), "the program ended");
          }};
}

Step TryToCloseDuringRun() {
  return {"try to close the program during the run", [](Session& s) {
            CheckProgressWindowOpen(s, "before");
            // Five attempts in a row: a posted WM_CLOSE, the system Close command, the kExit
            // button, Esc, and the kModify button. None of them may end the program or open
            // another window.
            PostMessageW(s.app.main(), WM_CLOSE, 0, 0);
            s.app.SysCommand(SC_CLOSE);
            s.app.Click(s.app.Item(kExit));
            s.app.PressKey(s.app.main(), VK_ESCAPE);
            s.app.Click(s.app.Item(kModify));
            s.app.Settle();
            Check(!s.app.WaitForExit(300), "the program ended during the run");
            CheckProgressWindowOpen(s, "after the attempts to close");
            Check(s.app.OnlyDialogsOpen({s.app.main(), s.progress}), "another window opened");
          }};
}

Step CancelRunWith(const std::string& how) {
  return {"cancel the run with " + how, [how](Session& s) {
            CheckProgressWindowOpen(s, "before cancelling");
            // "button" clicks Cancel, "Esc" presses Escape in the focused control, and any other
            // value posts WM_CLOSE to the progress window.
            if (how == "button") {
              s.app.Click(GetDlgItem(s.progress, IDCANCEL));
            } else if (how == "Esc") {
              HWND focus = s.app.FocusedWindow();
              // Esc counts only when the focus is inside the progress window. GA_ROOT maps a
              // focused child control to its top-level window.
              Check(focus != nullptr && GetAncestor(focus, GA_ROOT) == s.progress,
                    "the focus is not in the progress window");
              s.app.PressKey(focus, VK_ESCAPE);
            } else {
              PostMessageW(s.progress, WM_CLOSE, 0, 0);
              s.app.Settle();
            }
          }};
}

Step WaitForRunEnd(DWORD timeoutMs) {
  return {"the run ends", [timeoutMs](Session& s) {
            // The handle is copied because s.progress is cleared once the wait succeeds. Either
            // destroying or hiding the window counts as the end of the run.
            HWND progress = s.progress;
            Check(WaitUntil([&] { return !IsWindow(progress) || !IsWindowVisible(progress); }, timeoutMs),
                  "the progress window is still open");
            s.progress = nullptr;
          }};
}

Step ExpectEnabled(const std::vector<int>& ids, bool enabled) {
  std::string list;
  // The label joins the ids: {1001, 1002} with true gives "1001,1002 enabled".
  for (int id : ids) list += (list.empty() ? "" : ",") + Id(id);
  return {list + (enabled ? " enabled" : " disabled"), [ids, enabled](Session& s) {
            // Settle first lets the program apply any pending enabling or disabling before each
            // control is read.
            s.app.Settle();
            for (int id : ids) {
              Check((IsWindowEnabled(s.app.Item(id)) != FALSE) == enabled,
                    "control " + Id(id) + (enabled ? " is disabled" : " is enabled"));
            }
          }};
}

Step ExpectText(int id, const std::wstring& text) {
  return {"text of " + Id(id), [id, text](Session& s) { CheckEqual(WindowText(s.app.Item(id)), text, "text"); }};
}

Step ExpectFocus(int id) {
  return {"focus on " + Id(id), [id](Session& s) {
            HWND expected = s.app.Item(id);
            Check(WaitUntil([&] { return s.app.FocusedWindow() == expected; }),
                  "the focus is on control " + std::to_string(GetDlgCtrlID(s.app.FocusedWindow())));
          }};
}

Step ExpectSelection(int id, int start, int end) {
  return {"selection in " + Id(id), [id, start, end](Session& s) {
            DWORD from = 0;
            DWORD to = 0;
            // EM_GETSEL writes the start and end character positions of the selection into the two
            // DWORDs.
            SendMessageW(s.app.Item(id), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
            CheckEqual(from, start, "selection start");
            CheckEqual(to, end, "selection end");
          }};
}

Step ExpectMessageBox(const std::wstring& caption, const std::wstring& text) {
  return {"message box " + Quoted(text), [caption, text](Session& s) {
            // The message box is looked for as one owned by the main dialog. It is closed, and its
            // caption and text are compared.
            SeenMessageBox box = s.app.CloseMessageBox(s.app.main());
            CheckEqual(box.caption, caption, "caption");
            CheckEqual(box.text, text, "text");
          }};
}

namespace {

// What FormatMessageW gives for `error` in the user's language, without its line end.
std::wstring SystemText(DWORD error) {
  wchar_t* buffer = nullptr;
  // Language 0 lets the system pick the user's language, and the system allocates the buffer,
  // which LocalFree releases.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return text;
}

}  // namespace

namespace {

void CheckFailureBox(Session& s, const std::wstring& message, const std::wstring& fileName,
                     const std::wstring& reason) {
  SeenMessageBox box = s.app.CloseMessageBox(s.app.main());
  CheckEqual(box.caption, L"错误", "caption");
  // The expected text is the message, then on the next line the file label and full path, then on
  // the next line the reason label and the reason, each line break being CR LF.
  CheckEqual(box.text, message + L"\r\n文件: " + s.folder.File(fileName) + L"\r\n原因: " + reason, "text");
}

}  // namespace

Step ExpectFailureBox(const std::wstring& message, const std::wstring& fileName, DWORD error) {
  return {"failure box " + Quoted(message) + " for " + Utf8(fileName) + ", error " + std::to_string(error),
          [message, fileName, error](Session& s) {
            const std::wstring reason = SystemText(error);
            // An error with no system text fails here, rather than being compared with an empty
            // reason.
            Check(!reason.empty(), "the system has no text for error " + std::to_string(error));
            CheckFailureBox(s, message, fileName, reason);
          }};
}

// This form takes the reason as literal text, for reasons that do not come from a system error
// code.
Step ExpectFailureBox(const std::wstring& message, const std::wstring& fileName, const std::wstring& reason) {
  return {"failure box " + Quoted(message) + " for " + Utf8(fileName) + ", " + Quoted(reason),
          [message, fileName, reason](Session& s) { CheckFailureBox(s, message, fileName, reason); }};
}

Step ExpectNoOtherWindow() {
  return {"no window but the main dialog",
          [](Session& s) { Check(s.app.OnlyMainDialogOpen(), "another dialog of the program is open"); }};
}

namespace {

// Reads the menu itself where another process's menus can be read (Windows).
void CheckSystemMenuItems(HMENU menu, const std::wstring& itemText, UINT command) {
  int count = GetMenuItemCount(menu);
  // Example: 9 items means the separator must sit at position 7 and the checked item at position
  // 8.
  Check(count >= 2, "the system menu has " + std::to_string(count) + " items");
  MENUITEMINFOW separator{};
  separator.cbSize = sizeof separator;
  separator.fMask = MIIM_FTYPE;
  Check(GetMenuItemInfoW(menu, count - 2, TRUE, &separator) && (separator.fType & MFT_SEPARATOR),
        "the next-to-last item is not a separator");
  wchar_t text[128] = {};
  GetMenuStringW(menu, count - 1, text, 128, MF_BYPOSITION);
  CheckEqual(text, itemText, "last item");
  CheckEqual(GetMenuItemID(menu, count - 1), command, "command of the last item");
}

// Wine keeps menus inside their process. There the item's text is read from the program's
// string 101, and the menu is worked with the keyboard: opened, then Up (which selects the
// last item of a menu with none selected) and Enter must open the About box.
void CheckSystemMenuByKeyboard(Session& s, const std::wstring& itemText) {
  // Loading the program as a data file gives access to its string table without running it.
  HMODULE image = LoadLibraryExW(s.program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  Check(image != nullptr, "cannot load the program's resources");
  wchar_t text[128] = {};
  LoadStringW(image, 101, text, 128);
  FreeLibrary(image);
  CheckEqual(text, itemText, "string 101");

  // SC_KEYMENU with a space opens the window's system menu.
  PostMessageW(s.app.main(), WM_SYSCOMMAND, SC_KEYMENU, ' ');
  HWND popup = nullptr;
  WaitUntil([&] {
    // "#32768" is the window class of popup menus.
    popup = FindWindowW(L"#32768", nullptr);
    return popup != nullptr && IsWindowVisible(popup);
  });
  Check(popup != nullptr, "the system menu did not open");
  for (WORD key : {VK_UP, VK_RETURN}) {
    UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    // lParam holds a repeat count of 1 and the scan code in bits 16 to 23. For key up, bit 30
    // (previously down) and bit 31 (being released) are also set.
    PostMessageW(s.app.main(), WM_KEYDOWN, key, 1 | (scan << 16));
    PostMessageW(s.app.main(), WM_KEYUP, key, 1 | (scan << 16) | (1u << 30) | (1u << 31));
  }
  s.app.Settle();
  HWND about = s.app.WaitForDialog(kAboutCaption);
  PostMessageW(about, WM_CLOSE, 0, 0);
  Check(WaitUntil([&] { return !IsWindow(about); }), "the About box is still open");
}

}  // namespace

Step ExpectSystemMenuEndsWith(const std::wstring& itemText, UINT command) {
  return {"system menu", [itemText, command](Session& s) {
            HMENU menu = GetSystemMenu(s.app.main(), FALSE);
            // A menu that can be read from here is checked item by item. An empty or unreadable
            // one falls back to the keyboard check.
            if (menu != nullptr && GetMenuItemCount(menu) > 0) {
              CheckSystemMenuItems(menu, itemText, command);
            } else {
              CheckSystemMenuByKeyboard(s, itemText);
            }
          }};
}

Step ExpectMinimized(bool minimized) {
  return {minimized ? "minimized" : "not minimized", [minimized](Session& s) {
            Check(WaitUntil([&] { return (IsIconic(s.app.main()) != FALSE) == minimized; }),
                  minimized ? "the dialog is not minimized" : "the dialog is still minimized");
          }};
}

Step ExpectExit() {
  return {"the program ends", [](Session& s) { Check(s.app.WaitForExit(), "the process is still running"); }};
}

Step ExpectStillRunning() {
  return {"the program goes on", [](Session& s) {
            // The program must still be running after 500 ms, with its main dialog shown.
            Check(!s.app.WaitForExit(500), "the program ended");
            Check(IsWindow(s.app.main()) && IsWindowVisible(s.app.main()), "the main dialog is gone");
          }};
}

Step ExpectAboutBox() {
  return {"About box open", [](Session& s) {
            // s.about is kept for the link, message box and close steps that follow.
            s.about = s.app.WaitForDialog(kAboutCaption);
            Check(GetWindow(s.about, GW_OWNER) == s.app.main(), "the About box is not owned by the main dialog");
            Check(!IsWindowEnabled(s.app.main()), "the main dialog is not disabled while the About box runs");
          }};
}

Step ExpectAboutLink(const std::wstring& address) {
  return {"About link", [address](Session& s) {
            HWND link = GetDlgItem(s.about, kAboutLink);
            Check(link != nullptr, "the About box has no item 1009");
            CheckEqual(WindowText(link), address, "link text");
            // Without SS_NOTIFY a static control sends no click notification to its dialog.
            Check(GetWindowLongW(link, GWL_STYLE) & SS_NOTIFY, "the link does not report clicks (no SS_NOTIFY)");
            RECT box{};
            GetClientRect(link, &box);
            TextSize text = MeasureInDialogFont(address);
            // The link's client area must match the text's measured extent exactly, in both width
            // and height.
            CheckEqual(box.right - box.left, text.width, "link width (the text's width in the dialog font)");
            CheckEqual(box.bottom - box.top, text.height, "link height (the text's height in the dialog font)");
          }};
}

Step ClickAboutLink() {
  return {"click the link", [](Session& s) {
            HWND link = GetDlgItem(s.about, kAboutLink);
            Check(link != nullptr, "the About box has no item 1009");
            // Posts a press and a release at (2, 2) in the link's client area, near its top left
            // corner, so the point falls inside a link of any size.
            PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
            PostMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
            s.app.Settle();
          }};
}

Step ExpectMessageBoxOverAbout(const std::wstring& caption, const std::wstring& text) {
  return {"message box over the About box " + Quoted(text), [caption, text](Session& s) {
            // The box is looked for as one owned by the About box, not by the main dialog.
            SeenMessageBox box = s.app.CloseMessageBox(s.about);
            CheckEqual(box.caption, caption, "caption");
            CheckEqual(box.text, text, "text");
          }};
}

Step CloseAboutWith(const std::string& how) {
  return {"close the About box with " + how, [how](Session& s) {
            // The handle is copied because s.about is cleared at the end. "OK" clicks the button,
            // "Esc" presses Escape, and anything else posts WM_CLOSE.
            HWND about = s.about;
            if (how == "OK") {
              s.app.Click(GetDlgItem(about, IDOK));
            } else if (how == "Esc") {
              HWND focus = s.app.FocusedWindow();
              s.app.PressKey(focus != nullptr ? focus : about, VK_ESCAPE);
            } else {
              PostMessageW(about, WM_CLOSE, 0, 0);
            }
            Check(WaitUntil([&] { return !IsWindow(about); }), "the About box is still open");
            // Closing the About box must enable the main dialog again.
            Check(WaitUntil([&] { return IsWindowEnabled(s.app.main()) != FALSE; }),
                  "the main dialog stayed disabled");
            s.about = nullptr;
          }};
}

namespace {

constexpr int kFileNameCombo = 0x47C;  // cmb13 of the common file dialogs
constexpr int kFileNameEdit = 0x480;   // edt1, in the older layout
const std::wstring kTestHtmlClass = L"QuilletTest.htm";

HWND WaitForFileDialog(Session& s) {
  HWND found = nullptr;
  WaitUntil([&] {
    for (HWND dialog : DialogsOf(s.app.processId())) {
      // A dialog counts as a file dialog if it has either file name control. If several match, the
      // last one listed is used.
      if (dialog != s.app.main() && (GetDlgItem(dialog, kFileNameCombo) || GetDlgItem(dialog, kFileNameEdit))) {
        found = dialog;
      }
    }
    return found != nullptr;
  });
  Check(found != nullptr, "no file dialog appeared");
  Check(GetWindow(found, GW_OWNER) == s.app.main(), "the file dialog is not owned by the main dialog");
  return found;
}

void WaitUntilClosed(Session& s, HWND dialog) {
  Check(WaitUntil([&] { return !IsWindow(dialog); }), "the file dialog is still open");
  s.app.Settle();
}

void SetClassesValue(const std::wstring& subKey, const std::wstring& value) {
  HKEY key = nullptr;
  // RegCreateKeyExW opens the key, or creates it when it is missing. The value set below is the
  // key's default value.
  Check(RegCreateKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
            ERROR_SUCCESS,
        "cannot create HKEY_CLASSES_ROOT\\" + Utf8(subKey));
  LONG result = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  Check(result == ERROR_SUCCESS, "cannot set HKEY_CLASSES_ROOT\\" + Utf8(subKey));
}

std::vector<HWND> VisibleWindowsOfOtherPrograms(DWORD quillet) {
  const DWORD driver = GetCurrentProcessId();
  // Returns the visible top-level windows of every process except the program under test and this
  // driver.
  return VisibleTopLevelWindows([&](HWND, DWORD process) { return process != quillet && process != driver; });
}

std::wstring Lower(std::wstring text) {
  // The text is lowered in place by the system's case rules.
  CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::wstring ThisProgram() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

}  // namespace

Step ChooseInFileDialog(const std::wstring& fileName) {
  return {"choose " + Utf8(fileName) + " in the file dialog", [fileName](Session& s) {
            HWND dialog = WaitForFileDialog(s);
            HWND name = GetDlgItem(dialog, kFileNameCombo);
            // Falls back to the edit control of the older layout when the combo box is missing.
            // The full path is typed and OK is clicked.
            if (name == nullptr) name = GetDlgItem(dialog, kFileNameEdit);
            s.app.SetText(name, s.folder.File(fileName));
            s.app.Click(GetDlgItem(dialog, IDOK));
            WaitUntilClosed(s, dialog);
          }};
}

Step CancelFileDialog() {
  return {"cancel the file dialog", [](Session& s) {
            HWND dialog = WaitForFileDialog(s);
            s.app.Click(GetDlgItem(dialog, IDCANCEL));
            WaitUntilClosed(s, dialog);
          }};
}

Step ExpectFolderPath(int id, const std::wstring& fileName, PathCase pathCase) {
  return {"path of " + Utf8(fileName) + " in " + Id(id), [id, fileName, pathCase](Session& s) {
            const std::wstring path = s.folder.File(fileName);
            // PathCase::Lower expects the path lowered by the same rules as Lower.
            CheckEqual(WindowText(s.app.Item(id)), pathCase == PathCase::Lower ? Lower(path) : path, "path");
          }};
}

Step RegisterRecordingBrowser(BrowserKey key, const std::wstring& recordName) {
  return {"register the recording browser", [key, recordName](Session& s) {
            // The command reruns this driver with --record, the record file's path, and "%1",
            // which the shell replaces with the address or file being opened.
            const std::wstring command =
                L"\"" + ThisProgram() + L"\" --record \"" + s.folder.File(recordName) + L"\" \"%1\"";
            // For http the open command is set directly. Otherwise .htm is pointed at a test
            // class, and that class gets the open command.
            if (key == BrowserKey::Http) {
              SetClassesValue(L"http\\shell\\open\\command", command);
            } else {
              SetClassesValue(L".htm", kTestHtmlClass);
              SetClassesValue(kTestHtmlClass + L"\\shell\\open\\command", command);
            }
          }};
}

Step ExpectRecorded(const std::wstring& recordName, const std::string& bytes) {
  return {"recorded " + Utf8(recordName), [recordName, bytes](Session& s) {
            const std::wstring path = s.folder.File(recordName);
            // The record file appearing shows that the registered command was started.
            Check(WaitUntil([&] { return FileExists(path); }), "the browser was not started");
            std::string recorded;
            // The browser may still be writing, with the file not yet open to others.
            WaitUntil(
                [&] {
                  try {
                    recorded = ReadBytes(path);
                  } catch (const CheckFailure&) {
                    return false;
                  }
                  return recorded == bytes;
                },
                2000);
            CheckEqual(std::wstring(recorded.begin(), recorded.end()), std::wstring(bytes.begin(), bytes.end()),
                       "recorded arguments");
          }};
}

bool RecordArguments(int argc, wchar_t** argv) {
  // Runs only when argv[1] is --record and argv[2] names the record file. Each later argument
  // becomes one UTF-8 line: arguments a and b give "a\nb\n". It returns false in every other case.
  if (argc < 3 || std::wstring(argv[1]) != L"--record") return false;
  std::string lines;
  for (int k = 3; k < argc; ++k) lines += Utf8(argv[k]) + "\n";
  WriteBytes(argv[2], lines);
  return true;
}

Step AnswerHelpViewer() {
  return {"the help viewer asks for the program's help file; answer No", [](Session& s) {
            HWND box = nullptr;
            WaitUntil([&] {
              for (HWND w : VisibleWindowsOfOtherPrograms(s.app.processId())) {
                // A message box is a dialog of class "#32770" that has the message box text
                // control. The last such window found is used.
                if (ClassName(w) == L"#32770" && GetDlgItem(w, kMessageBoxTextId) != nullptr) box = w;
              }
              return box != nullptr;
            });
            Check(box != nullptr, "no box of a help viewer appeared");
            const std::wstring text = WindowText(GetDlgItem(box, kMessageBoxTextId));
            // The program's path with its extension replaced: C:\t\app.exe gives C:\t\app.hlp. The
            // comparison ignores case.
            std::wstring helpFile = s.program.substr(0, s.program.rfind(L'.')) + L".hlp";
            Check(Lower(text).find(Lower(helpFile)) != std::wstring::npos,
                  "the help viewer says " + Quoted(text) + ", not naming " + Quoted(helpFile));
            HWND answer = GetDlgItem(box, IDNO);
            // Answers No when the box has that button, and OK otherwise.
            s.app.Click(answer != nullptr ? answer : GetDlgItem(box, IDOK));
            Check(WaitUntil([&] { return !IsWindow(box); }), "the help viewer's box did not close");
            // Whatever else the viewer shows is closed too.
            Check(WaitUntil([&] {
                    // Each poll posts WM_CLOSE to every visible window of other programs, and the
                    // wait ends when none are left.
                    for (HWND w : VisibleWindowsOfOtherPrograms(s.app.processId())) PostMessageW(w, WM_CLOSE, 0, 0);
                    return VisibleWindowsOfOtherPrograms(s.app.processId()).empty();
                  }),
                  "the help viewer's windows did not close");
            s.app.Settle();
          }};
}

Step ForgetBrowser() {
  return {"no program registered for http or .htm", [](Session&) {
            // Removes all three keys with everything under them. A key that is already missing
            // counts as removed.
            for (const std::wstring& key : {std::wstring(L"http"), std::wstring(L".htm"), kTestHtmlClass}) {
              LONG result = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
              Check(result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND,
                    "cannot remove HKEY_CLASSES_ROOT\\" + Utf8(key));
            }
          }};
}

namespace {

// The shell's taskbar object, whose in-process server the double replaces.
const std::wstring kTaskbarServerKey = L"CLSID\\{56FDF344-FD6D-11d0-958A-006097C9A090}\\InprocServer32";
const std::wstring kTaskbarDoubleName = L"taskbar_double.dll";

std::wstring TaskbarDoubleBesideThisProgram() {
  std::wstring path = ThisProgram();
  // Cuts the path after its last backslash, so the double is looked for in this driver's own
  // folder.
  path.erase(path.find_last_of(L'\\') + 1);
  return path + kTaskbarDoubleName;
}

// Sets the key's default value to the server path and sets ThreadingModel. Only the opening of the
// key is checked; the two writes are not.
void SetServer(const std::wstring& path, const wchar_t* threadingModel) {
  HKEY key = nullptr;
  Check(RegCreateKeyExW(HKEY_CLASSES_ROOT, kTaskbarServerKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) == ERROR_SUCCESS,
        "cannot open HKEY_CLASSES_ROOT\\" + Utf8(kTaskbarServerKey));
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                 static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
  RegSetValueExW(key, L"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(threadingModel),
                 static_cast<DWORD>((wcslen(threadingModel) + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

std::vector<std::string> TaskbarLog(const Session& s) {
  const std::wstring log = s.folder.File(kTaskbarDoubleName + L".log");
  std::vector<std::string> lines;
  if (!FileExists(log)) return lines;
  const std::string bytes = ReadBytes(log);
  size_t start = 0;
  // Splits on '\n'. Text after the last line end is dropped, so "a\nb" gives only ["a"].
  for (size_t end = bytes.find('\n'); end != std::string::npos; start = end + 1, end = bytes.find('\n', start)) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // Example: ["state 2", "value 1/4"] gives "[state 2, value 1/4]".
  for (const std::string& line : lines) text += (text.empty() ? "" : ", ") + line;
  return "[" + text + "]";
}

}  // namespace

Step UseTaskbarDouble() {
  return {"the taskbar double stands in for the shell's taskbar", [](Session& s) {
            const std::wstring copy = s.folder.File(kTaskbarDoubleName);
            // The double is copied into the scratch folder, and the server is pointed at that
            // copy.
            Check(CopyFileW(TaskbarDoubleBesideThisProgram().c_str(), copy.c_str(), FALSE),
                  "cannot copy " + Utf8(TaskbarDoubleBesideThisProgram()));
            wchar_t saved[MAX_PATH] = {};
            DWORD size = sizeof saved;
            // The size is in bytes. The current server path is saved only if it can be read;
            // otherwise savedTaskbarServer stays empty, and RestoreTaskbar then deletes the key.
            if (RegGetValueW(HKEY_CLASSES_ROOT, kTaskbarServerKey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, saved,
                             &size) == ERROR_SUCCESS) {
              s.savedTaskbarServer = saved;
            }
            SetServer(copy, L"Apartment");
          }};
}

Step RestoreTaskbar() {
  return {"the shell's taskbar again", [](Session& s) {
            // An empty saved value means no server was read before, so the whole key is removed
            // instead of rewritten.
            if (s.savedTaskbarServer.empty()) {
              RegDeleteTreeW(HKEY_CLASSES_ROOT, kTaskbarServerKey.c_str());
            } else {
              SetServer(s.savedTaskbarServer, L"Apartment");
            }
          }};
}

Step ExpectTaskbarStates(const std::vector<int>& states) {
  std::string expected;
  // Example: {2, 0} gives "[state 2, state 0]", which must equal the log's state lines, in order.
  for (int state : states) expected += (expected.empty() ? "" : ", ") + std::string("state ") + std::to_string(state);
  expected = "[" + expected + "]";
  return {"taskbar states " + expected, [expected](Session& s) {
            s.app.Settle();
            std::vector<std::string> seen;
            for (const std::string& line : TaskbarLog(s)) {
              // Value lines are skipped; only the state calls are compared.
              if (line.rfind("state ", 0) == 0) seen.push_back(line);
            }
            Check(Joined(seen) == expected, "the taskbar was told " + Joined(seen) + ", expected " + expected);
          }};
}

Step ExpectTaskbarRun(long long totalBytes, int last) {
  return {"taskbar progress of " + std::to_string(totalBytes) + " bytes, then state " + std::to_string(last),
          [totalBytes, last](Session& s) {
            s.app.Settle();
            const std::vector<std::string> log = TaskbarLog(s);
            // The log needs at least three lines, and its last line must be the final state.
            Check(log.size() >= 3, "the taskbar was told only " + Joined(log));
            Check(log.back() == "state " + std::to_string(last), "the last call was not state " +
                                                                     std::to_string(last) + ": " + Joined(log));
            int values = 0;
            // Every line but the last must be either "state 2" or a progress value.
            for (size_t i = 0; i + 1 < log.size(); ++i) {
              const std::string& line = log[i];
              if (line.rfind("state ", 0) == 0) {
                Check(line == "state 2", "during the run the taskbar was told " + line + ": " + Joined(log));
                continue;
              }
              const size_t slash = line.find('/');
              Check(line.rfind("value ", 0) == 0 && slash != std::string::npos, "unexpected call " + line);
              // "value 1048576/50331648" gives a done of 1048576 and a total of 50331648, because
              // the first 6 characters, "value ", are skipped. Each total must equal totalBytes,
              // and done may not exceed it.
              const long long done = std::stoll(line.substr(6, slash - 6));
              const long long total = std::stoll(line.substr(slash + 1));
              Check(total == totalBytes && done <= total, "the taskbar was told " + line);
              ++values;
            }
            Check(values >= 1, "the taskbar was given no progress: " + Joined(log));
          }};
}
