/*
 * Implements the main dialog that collects the modification settings and runs them on a worker
 * thread. Controls and `settings_` meet in DoDataExchange: UpdateData(TRUE) collects and
 * UpdateData(FALSE) shows. OnOK checks each text field against the ANSI code page and then calls
 * RunInBackground. RunInBackground sets `running_`, pumps this thread's messages and, after a
 * delay, opens a CProgressDlg. The worker's posted WM_RUN_PROGRESS and WM_RUN_FINISHED messages
 * reach that window through `progress_`. While `running_` is set, commands, closing, drops and the
 * About box are refused.
 */
#include "modifier_dlg.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "about_dlg.h"
#include "drop_target.h"
#include "dropped_file.h"
#include "file_dialog.h"
#include "message_box.h"
#include "progress_dlg.h"
#include "resource.h"
#include "dialog_run.h"
#include "run_progress.h"
#include "save_path.h"
#include "settings_exchange.h"
#include "system_command.h"
#include "text_convert.h"
#include "unrepresentable_text.h"
#include "win_app.h"
#include "win_handle.h"

namespace {

constexpr const char* TEXT_FILE_FILTER = "TXT Files (*.txt)|*.txt|所有(*.*)|*.*||";
// The source file must already exist.
constexpr DWORD SOURCE_BROWSE_FLAGS = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
// Only the folder must exist, so a new file name can be typed for the output.
constexpr DWORD SAVE_BROWSE_FLAGS = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;

// Posted by a run's worker thread to the main dialog.
constexpr UINT WM_RUN_PROGRESS = WM_APP + 1;
// The worker posts WM_RUN_FINISHED from BackgroundRun's third callback, which also wakes the wait
// in AnswerMessagesWhileRunning.
constexpr UINT WM_RUN_FINISHED = WM_APP + 2;

// Falls back to the executable's module handle when no application object is current.
HINSTANCE ResourceInstance() {
  const dialog_layer::CWinApp* application = dialog_layer::CWinApp::Current();
  return application != nullptr ? application->instance() : ::GetModuleHandleW(nullptr);
}

// The system's lower case of the path's UTF-16 text.
void LowerCasePath(std::string& path) {
  std::wstring wide = dialog_layer::PathToWide(path);
  // An empty path is left unchanged.
  if (wide.empty()) return;
  ::CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  path = dialog_layer::PathFromWide(wide);
}

// A path counts for the length check as the bytes it takes in the ANSI code page.
size_t AnsiPathLength(const std::string& path) {
  // Counts bytes, not characters: a character that takes two bytes in a double-byte ANSI code page
  // counts as 2.
  return dialog_layer::AnsiByteLength(dialog_layer::PathToWide(path));
}

// Covers keyboard, client-area mouse and non-client mouse messages. AnswerMessagesWhileRunning
// discards these, so clicks and keys made during a run are not replayed when it ends.
bool IsUserInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

}  // namespace

// The code page starts as the system default, and the window icon comes from ResourceInstance.
CModifierDlg::CModifierDlg(HWND parent)
    : CDialog(IDD_MODIFIER_DIALOG, parent),
      codePage_(quillet::CodePage::SystemDefault()),
      icon_(::LoadIconW(ResourceInstance(), MAKEINTRESOURCEW(IDR_MAINFRAME))) {}

BOOL CModifierDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  AddAboutItemToSystemMenu();
  ::SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  ::SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  ::DragAcceptFiles(hwnd(), TRUE);
  return TRUE;
}

void CModifierDlg::AddAboutItemToSystemMenu() {
  HMENU systemMenu = ::GetSystemMenu(hwnd(), FALSE);
  if (systemMenu == nullptr) return;
  const wchar_t* text = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the read-only resource text in `text`
  // and returns its length. That text is not null-terminated, so it is copied with an explicit
  // length.
  const int length = ::LoadStringW(ResourceInstance(), IDS_ABOUTBOX,
                                   reinterpret_cast<wchar_t*>(&text), 0);
  if (length <= 0 || text == nullptr) return;
  const std::wstring itemText(text, static_cast<size_t>(length));
  ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(systemMenu, MF_STRING, quillet::ui::ABOUT_SYSCOMMAND, itemText.c_str());
}

// Both directions use one routine; UpdateData's argument picks whether the controls are shown or
// collected.
void CModifierDlg::DoDataExchange(dialog_layer::CDataExchange& dx) {
  quillet::ui::ExchangeSettings(dx, settings_);
}

// Returning true marks the command handled, so during a run every command is swallowed. Only
// button clicks are routed; other notifications go back to the base.
bool CModifierDlg::OnCommand(UINT id, UINT notifyCode) {
  if (running_) return true;
  if (notifyCode != BN_CLICKED) return false;
  switch (id) {
    case IDC_BROWSE_SOURCE: OnBrowseSource(); return true;
    case IDC_BROWSE_SAVE: OnBrowseSave(); return true;
    case IDC_FILTER_CHECK: OnFilterCheck(); return true;
    case IDC_REPLACE_CHECK: OnReplaceCheck(); return true;
    case IDC_ADD_CHECK: OnAddCheck(); return true;
    case IDC_DELETE_CHECK: OnDeleteCheck(); return true;
    // The menu command and the system-menu item share ShowAboutBox.
    case ID_APP_ABOUT: ShowAboutBox(); return true;
    case IDC_KEEP_CHECK: OnKeepCheck(); return true;
    default: return false;
  }
}

// Returning true means handled, with `result` as the message's answer. Returning false leaves the
// message to default handling.
bool CModifierDlg::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
  switch (message) {
    case WM_SYSCOMMAND:
      return OnSysCommand(wParam);
    case WM_PAINT:
      return OnPaint();
    case WM_QUERYDRAGICON:
      // For WM_QUERYDRAGICON the answer is the icon handle itself.
      result = reinterpret_cast<INT_PTR>(OnQueryDragIcon());
      return true;
    case WM_DROPFILES:
      // During a run the drop is still released with DragFinish, but the fields are left
      // untouched.
      if (running_) {
        ::DragFinish(reinterpret_cast<HDROP>(wParam));
      } else {
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
      }
      result = 0;
      return true;
    case WM_RUN_PROGRESS:
      OnRunProgress();
      return true;
    case WM_RUN_FINISHED:
      OnRunFinished();
      return true;
    default:
      return false;
  }
}

// The system uses the low four bits of the command, hence the 0xFFF0 mask. Commands other than
// close and About return false for default handling.
bool CModifierDlg::OnSysCommand(WPARAM command) {
  if (running_ && (command & 0xFFF0) == SC_CLOSE) return true;
  if (!quillet::ui::IsAboutSysCommand(command)) return false;
  if (running_) return true;
  ShowAboutBox();
  return true;
}

// Draws only while minimized: it erases the icon background and centres the icon. For example, a
// client 36 pixels wide and a 32-pixel icon give x = (36 - 32 + 1) / 2 = 2.
bool CModifierDlg::OnPaint() {
  if (!::IsIconic(hwnd())) return false;
  dialog_layer::PaintContext paint(hwnd());
  ::SendMessageW(hwnd(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(paint.get()), 0);
  RECT client;
  ::GetClientRect(hwnd(), &client);
  const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
  ::DrawIcon(paint.get(), x, y, icon_);
  return true;
}

// The icon shown while the minimized window is dragged; HICON and HCURSOR handles are
// interchangeable here.
HCURSOR CModifierDlg::OnQueryDragIcon() const { return static_cast<HCURSOR>(icon_); }

// The dropped file's path goes into the field as its text, like a typed path: the stored
// values take it at the next collect exchange, and the other fields keep what was typed.
void CModifierDlg::OnDropFiles(HDROP drop) {
  const std::optional<dialog_layer::DroppedFile> file = dialog_layer::TakeDroppedFile(drop);
  if (!file) return;
  // Picks one of the two path fields from the drop point and the fields' rectangles.
  const int fieldId =
      quillet::ui::ChooseDropField({file->point.x, file->point.y}, FieldRect(IDC_SOURCE_PATH),
                                   FieldRect(IDC_SAVE_PATH));
  ::SetWindowTextW(GetDlgItem(fieldId), file->path.c_str());
}

// Mapping two points converts both corners of the screen rectangle into client coordinates.
quillet::ui::PixelRect CModifierDlg::FieldRect(int fieldId) const {
  RECT rect{};
  ::GetWindowRect(GetDlgItem(fieldId), &rect);
  ::MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right, rect.bottom};
}

void CModifierDlg::OnBrowseSource() {
  const std::optional<std::string> path =
      dialog_layer::BrowseForFile(hwnd(), TEXT_FILE_FILTER, SOURCE_BROWSE_FLAGS);
  if (!path) return;
  settings_.sourcePath = *path;
  // Showing rewrites every control from the stored values, so uncollected edits in other fields
  // give way to them.
  UpdateData(FALSE);
}

void CModifierDlg::OnBrowseSave() {
  const std::optional<std::string> path =
      dialog_layer::BrowseForFile(hwnd(), TEXT_FILE_FILTER, SAVE_BROWSE_FLAGS);
  if (!path) return;
  // The browsed name is finished by FinishBrowsedSavePath, with LowerCasePath as its lowering
  // step.
  settings_.savePath = quillet::ui::FinishBrowsedSavePath(*path, LowerCasePath);
  UpdateData(FALSE);
}

// A `secondFieldId` of 0 means the option has only one field.
void CModifierDlg::UpdateOptionFields(int checkBoxId, int firstFieldId, int secondFieldId) {
  UpdateData(TRUE);
  // The tick itself decides, so the fields follow the box even when the
  // exchange stopped before reaching the box's flag.
  const BOOL enable = ::IsDlgButtonChecked(hwnd(), checkBoxId) == BST_CHECKED;
  ::EnableWindow(GetDlgItem(firstFieldId), enable);
  if (secondFieldId != 0) ::EnableWindow(GetDlgItem(secondFieldId), enable);
}

// The filter option has just its words field.
void CModifierDlg::OnFilterCheck() { UpdateOptionFields(IDC_FILTER_CHECK, IDC_FILTER_WORDS, 0); }

void CModifierDlg::OnReplaceCheck() {
  UpdateOptionFields(IDC_REPLACE_CHECK, IDC_REPLACE_FROM, IDC_REPLACE_TO);
}

void CModifierDlg::OnAddCheck() { UpdateOptionFields(IDC_ADD_CHECK, IDC_ADD_HEAD, IDC_ADD_TAIL); }

void CModifierDlg::OnDeleteCheck() {
  UpdateOptionFields(IDC_DELETE_CHECK, IDC_DELETE_HEAD_COUNT, IDC_DELETE_TAIL_COUNT);
}

void CModifierDlg::OnKeepCheck() {
  UpdateOptionFields(IDC_KEEP_CHECK, IDC_KEEP_HEAD_COUNT, IDC_KEEP_TAIL_COUNT);
}

// During a run, a second OK does nothing.
void CModifierDlg::OnOK() {
  if (running_) return;
  // A rejected field has been reported; running with stale values would
  // only confuse.
  if (!UpdateData(TRUE)) return;
  // The collected texts are bytes of the ANSI code page; a character it lacks has become "?"
  // there, so the fields' own UTF-16 texts are asked.
  const std::optional<quillet::ui::RefusedTextField> refused =
      quillet::ui::FindUnrepresentableText(settings_, [this](int fieldId) {
        // Reads the control's live UTF-16 text rather than the collected ANSI bytes.
        return dialog_layer::FitsAnsiCodePage(dialog_layer::WindowTextWide(GetDlgItem(fieldId)));
      });
  if (refused) {
    dialog_layer::ShowMessageBox(hwnd(), refused->message, refused->title, MB_OK);
    // Puts the focus on the refused field with its text selected, so it can be corrected straight
    // away.
    FocusAndSelectAll(GetDlgItem(refused->fieldId));
    return;
  }
  const quillet::RunResult result = RunInBackground();
  const quillet::RunReport report = quillet::MakeRunReport(result.outcome, result.linesWritten);
  dialog_layer::ShowMessageBox(hwnd(), report.message, report.title, report.boxType);
}

// Closing through Cancel is refused while a run lasts.
void CModifierDlg::OnCancel() {
  if (running_) return;
  CDialog::OnCancel();
}

quillet::RunResult CModifierDlg::RunInBackground() {
  HWND window = hwnd();
  quillet::ui::BackgroundRun run(
      [settings = settings_, codePage = codePage_](quillet::RunObserver& observer) {
        return quillet::RunDialogModification(settings, codePage, quillet::NativeFileSystem(),
                                              &observer, AnsiPathLength);
      },
      [window] { ::PostMessageW(window, WM_RUN_PROGRESS, 0, 0); },
      [window] { ::PostMessageW(window, WM_RUN_FINISHED, 0, 0); });
  // Set before any message is pumped, so re-entrant commands, closing and drops see the run.
  running_ = true;
  // Focus is saved before the window is disabled. It is restored at the end only if it is still
  // one of the dialog's controls.
  HWND focus = ::GetFocus();
  ::EnableWindow(window, FALSE);
  // Short runs finish within PROGRESS_WINDOW_DELAY and never open the progress window.
  AnswerMessagesWhileRunning(run, quillet::ui::PROGRESS_WINDOW_DELAY);
  ::EnableWindow(window, TRUE);
  if (!run.finished()) {
    CProgressDlg progress(window, run);
    // `progress_` lets the run's posted messages reach the window. It is cleared before the window
    // goes out of scope.
    progress_ = &progress;
    const INT_PTR shown = progress.DoModal();
    progress_ = nullptr;
    // A result of -1 means the progress window could not be shown. The run is then waited on
    // without it, with the dialog disabled again.
    if (shown == -1) {
      ::EnableWindow(window, FALSE);
      AnswerMessagesWhileRunning(run, std::chrono::hours(24));
      ::EnableWindow(window, TRUE);
    }
  }
  const quillet::RunResult result = run.Wait();
  running_ = false;
  if (focus != nullptr && ::IsChild(window, focus)) ::SetFocus(focus);
  return result;
}

void CModifierDlg::AnswerMessagesWhileRunning(const quillet::ui::BackgroundRun& run,
                                              std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  while (!run.finished()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    // The worker's end is a posted message, so it wakes this wait too.
    const DWORD waitMs = static_cast<DWORD>(std::min<long long>(left.count(), 1000));
    ::MsgWaitForMultipleObjectsEx(0, nullptr, waitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // WM_QUIT is posted again so the outer loop still sees it, and the pump stops.
      if (msg.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      if (IsUserInput(msg.message)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

// Progress that arrives before the window opens or after it closes is ignored.
void CModifierDlg::OnRunProgress() {
  if (progress_ != nullptr) progress_->ShowProgress();
}

void CModifierDlg::OnRunFinished() {
  if (progress_ != nullptr) progress_->OnRunFinished();
}

// Shows the About box modally over the main dialog.
void CModifierDlg::ShowAboutBox() {
  CAboutDlg about(hwnd());
  about.DoModal();
}
