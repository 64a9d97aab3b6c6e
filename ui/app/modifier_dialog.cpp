#include "modifier_dialog.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "about_dialog.h"
#include "background_run.h"
#include "control_exchange.h"
#include "dialog_run.h"
#include "drop_target.h"
#include "dropped_file.h"
#include "file_dialog.h"
#include "help_file.h"
#include "message_box.h"
#include "modal_dialog.h"
#include "pixel_rect.h"
#include "progress_window.h"
#include "quillet/code_page.h"
#include "modify_settings.h"
#include "quillet/run_result.h"
#include "resource.h"
#include "run_progress.h"
#include "save_path.h"
#include "settings_exchange.h"
#include "standard_ids.h"
#include "system_command.h"
#include "system_error_text.h"
#include "taskbar_button.h"
#include "text_convert.h"
#include "typed_text_encoding.h"
#include "unrepresentable_text.h"
#include "win_handle.h"

namespace {

constexpr const char* TEXT_FILE_FILTER = "TXT Files (*.txt)|*.txt|所有(*.*)|*.*||";
constexpr DWORD SOURCE_BROWSE_FLAGS = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
constexpr DWORD SAVE_BROWSE_FLAGS = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;

// Posted by a run's worker thread to the main dialog.
constexpr UINT WM_RUN_PROGRESS = WM_APP + 1;
constexpr UINT WM_RUN_FINISHED = WM_APP + 2;

struct ModifierDialog {
  explicit ModifierDialog(const dialog_layer::AppContext& appContext) : context(appContext) {}

  const dialog_layer::AppContext& context;
  HWND window = nullptr;
  // The stored values: the settings of the next run.
  quillet::ModifySettings settings;
  quillet::CodePage codePage = quillet::CodePage::SystemDefault();
  HICON icon = nullptr;  // shared resource icon, never destroyed
  // While a run lasts: no command, no closing, no second run.
  bool running = false;
  ProgressWindow* progress = nullptr;  // while the progress window is open
};

// The system's lower case of the path's UTF-16 text.
void LowerCasePath(std::string& path) {
  std::wstring wide = dialog_layer::PathToWide(path);
  if (wide.empty()) return;
  ::CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  path = dialog_layer::PathFromWide(wide);
}

// A path counts for the length check as the bytes it takes in the ANSI code page.
size_t AnsiPathLength(const std::string& path) {
  return dialog_layer::AnsiByteLength(dialog_layer::PathToWide(path));
}

// A text field's UTF-16 text (the W functions' wchar_t is 16 bits on Windows).
std::u16string FieldText(const ModifierDialog& d, int fieldId) {
  const std::wstring text = dialog_layer::WindowTextWide(::GetDlgItem(d.window, fieldId));
  return std::u16string(text.begin(), text.end());
}

bool FitsAnsiCodePage(std::u16string_view text) {
  return dialog_layer::FitsAnsiCodePage(std::wstring(text.begin(), text.end()));
}

bool IsUserInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// Both directions of the exchange between the controls and the stored values. Collecting
// returns false when it stopped at a rejected field.
bool Exchange(ModifierDialog& d, dialog_layer::ExchangeDirection direction) {
  dialog_layer::ControlExchange exchange(d.window, direction, d.context.displayName);
  quillet::ui::ExchangeSettings(exchange, d.settings);
  return exchange.succeeded();
}

bool Collect(ModifierDialog& d) {
  return Exchange(d, dialog_layer::ExchangeDirection::Collect);
}

void Show(ModifierDialog& d) { Exchange(d, dialog_layer::ExchangeDirection::Show); }

void AddAboutItemToSystemMenu(const ModifierDialog& d) {
  HMENU systemMenu = ::GetSystemMenu(d.window, FALSE);
  if (systemMenu == nullptr) return;
  const wchar_t* text = nullptr;
  const int length = ::LoadStringW(d.context.instance, IDS_ABOUTBOX,
                                   reinterpret_cast<wchar_t*>(&text), 0);
  if (length <= 0 || text == nullptr) return;
  const std::wstring itemText(text, static_cast<size_t>(length));
  ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(systemMenu, MF_STRING, quillet::ui::ABOUT_SYSCOMMAND, itemText.c_str());
}

void OnInitDialog(ModifierDialog& d) {
  Show(d);
  AddAboutItemToSystemMenu(d);
  ::SendMessageW(d.window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(d.icon));
  ::SendMessageW(d.window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(d.icon));
  ::DragAcceptFiles(d.window, TRUE);
}

void ShowAboutBox(const ModifierDialog& d) { ShowAboutDialog(d.context, d.window, d.window); }

bool OnPaint(const ModifierDialog& d) {
  if (!::IsIconic(d.window)) return false;
  dialog_layer::PaintContext paint(d.window);
  ::SendMessageW(d.window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(paint.get()), 0);
  RECT client;
  ::GetClientRect(d.window, &client);
  const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
  ::DrawIcon(paint.get(), x, y, d.icon);
  return true;
}

bool OnSysCommand(const ModifierDialog& d, WPARAM command) {
  if (d.running && (command & 0xFFF0) == SC_CLOSE) return true;
  // The taskbar button restores the dialog that the progress window minimized; the system
  // would refuse a window that the progress window keeps disabled.
  if (d.running && (command & 0xFFF0) == SC_RESTORE && ::IsIconic(d.window)) {
    ::ShowWindow(d.window, SW_RESTORE);
    return true;
  }
  if (!quillet::ui::IsAboutSysCommand(command)) return false;
  if (d.running) return true;
  ShowAboutBox(d);
  return true;
}

// A control's rectangle in the dialog's client coordinates.
quillet::ui::PixelRect FieldRect(const ModifierDialog& d, int fieldId) {
  RECT rect{};
  ::GetWindowRect(::GetDlgItem(d.window, fieldId), &rect);
  ::MapWindowPoints(nullptr, d.window, reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right, rect.bottom};
}

// The dropped file's path goes into the field as its text, like a typed path: the stored
// values take it at the next collect exchange, and the other fields keep what was typed.
void OnDropFiles(const ModifierDialog& d, HDROP drop) {
  const std::optional<dialog_layer::DroppedFile> file = dialog_layer::TakeDroppedFile(drop);
  if (!file) return;
  const int fieldId = quillet::ui::ChooseDropField({file->point.x, file->point.y},
                                                   FieldRect(d, IDC_SOURCE_PATH),
                                                   FieldRect(d, IDC_SAVE_PATH));
  ::SetWindowTextW(::GetDlgItem(d.window, fieldId), file->path.c_str());
}

void OnBrowseSource(ModifierDialog& d) {
  const std::optional<std::string> path =
      dialog_layer::BrowseForFile(d.window, TEXT_FILE_FILTER, SOURCE_BROWSE_FLAGS);
  if (!path) return;
  d.settings.sourcePath = *path;
  Show(d);
}

void OnBrowseSave(ModifierDialog& d) {
  const std::optional<std::string> path =
      dialog_layer::BrowseForFile(d.window, TEXT_FILE_FILTER, SAVE_BROWSE_FLAGS);
  if (!path) return;
  d.settings.savePath = quillet::ui::FinishBrowsedSavePath(*path, LowerCasePath);
  Show(d);
}

// Collects, then enables the option's fields when its box is ticked.
void UpdateOptionFields(ModifierDialog& d, int checkBoxId, int firstFieldId, int secondFieldId) {
  Collect(d);
  // The tick itself decides, so the fields follow the box even when the exchange stopped
  // before reaching the box's flag.
  const BOOL enable = ::IsDlgButtonChecked(d.window, checkBoxId) == BST_CHECKED;
  ::EnableWindow(::GetDlgItem(d.window, firstFieldId), enable);
  if (secondFieldId != 0) ::EnableWindow(::GetDlgItem(d.window, secondFieldId), enable);
}

// Answers this thread's messages until the run has finished or `limit` has passed; the
// user's input meanwhile is dropped.
void AnswerMessagesWhileRunning(const quillet::ui::BackgroundRun& run,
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

// Runs `runSettings` in `codePage` on a worker thread while this window goes on painting and
// answering; past a moment, the progress window shows. Returns when the run has ended.
quillet::RunResult RunInBackground(ModifierDialog& d, dialog_layer::TaskbarButton& taskbar,
                                   const quillet::ModifySettings& runSettings,
                                   const quillet::CodePage& codePage) {
  HWND window = d.window;
  const auto started = std::chrono::steady_clock::now();
  quillet::ui::BackgroundRun run(
      [settings = runSettings, codePage](quillet::RunObserver& observer) {
        return quillet::RunDialogModification(settings, codePage, quillet::NativeFileSystem(),
                                              &observer, AnsiPathLength);
      },
      [window] { ::PostMessageW(window, WM_RUN_PROGRESS, 0, 0); },
      [window] { ::PostMessageW(window, WM_RUN_FINISHED, 0, 0); });
  d.running = true;
  HWND focus = ::GetFocus();
  ::EnableWindow(window, FALSE);
  AnswerMessagesWhileRunning(run, quillet::ui::PROGRESS_WINDOW_DELAY);
  ::EnableWindow(window, TRUE);
  if (!run.finished()) {
    ProgressWindow progress{run, taskbar, started};
    d.progress = &progress;
    const INT_PTR shown = ShowProgressWindow(d.context, window, progress);
    d.progress = nullptr;
    if (shown == -1) {
      ::EnableWindow(window, FALSE);
      AnswerMessagesWhileRunning(run, std::chrono::hours(24));
      ::EnableWindow(window, TRUE);
    }
  }
  const quillet::RunResult result = run.Wait();
  d.running = false;
  // A run that ended while the dialog was minimized shows its report on the dialog itself.
  if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
  if (focus != nullptr && ::IsChild(window, focus)) ::SetFocus(focus);
  return result;
}

void OnModify(ModifierDialog& d) {
  if (d.running) return;
  // A rejected field has been reported; running with stale values would only confuse.
  if (!Collect(d)) return;
  // The source's encoding decides the one the typed texts are written in.
  const quillet::CodePage fileCodePage =
      quillet::SourceCodePage(d.settings, d.codePage, quillet::NativeFileSystem());
  const quillet::ui::TypedTextForm form = quillet::ui::TypedTextFormOf(fileCodePage);
  const quillet::ui::FieldText fieldText = [&d](int fieldId) { return FieldText(d, fieldId); };
  // The collected texts are bytes of the ANSI code page; a character it lacks has become "?"
  // there, so the fields' own UTF-16 texts are asked, against the source's encoding.
  const std::optional<quillet::ui::RefusedTextField> refused =
      quillet::ui::FindUnrepresentableText(d.settings, [&](int fieldId) {
        return quillet::ui::TypedTextFits(fieldText(fieldId), form, FitsAnsiCodePage);
      });
  if (refused) {
    dialog_layer::ShowMessageBox(d.window, refused->message, refused->title, MB_OK);
    dialog_layer::FocusAndSelectAll(d.window, ::GetDlgItem(d.window, refused->fieldId));
    return;
  }
  // Asked for at every run, so that a taskbar that came up after the program works too.
  dialog_layer::TaskbarButton taskbar(d.window);
  const quillet::RunResult result = RunInBackground(
      d, taskbar, quillet::ui::SettingsForFile(d.settings, fileCodePage, fieldText), fileCodePage);
  const quillet::RunReport report =
      quillet::ReportOfRun(result, d.settings, [](quillet::SystemError error) {
        return dialog_layer::SystemErrorText(static_cast<DWORD>(error));
      });
  const bool failed = !result.succeeded() && result.outcome != quillet::RunOutcome::Cancelled;
  if (failed) {
    taskbar.ShowError();
  } else {
    taskbar.Clear();
  }
  dialog_layer::ShowMessageBox(d.window, report.message, report.title, report.boxType);
  if (failed) taskbar.Clear();
}

bool OnCommand(ModifierDialog& d, UINT id, UINT notifyCode) {
  if (d.running) return true;
  if (id == IDOK) {
    OnModify(d);
    return true;
  }
  if (id == IDCANCEL) {
    dialog_layer::EndModalDialog(d.window, IDCANCEL);
    return true;
  }
  if (id == dialog_layer::HELP_COMMAND_ID) {
    dialog_layer::ShowHelpTopic(d.context, d.window, IDD_MODIFIER_DIALOG);
    return true;
  }
  if (notifyCode != BN_CLICKED) return false;
  switch (id) {
    case IDC_BROWSE_SOURCE: OnBrowseSource(d); return true;
    case IDC_BROWSE_SAVE: OnBrowseSave(d); return true;
    case IDC_FILTER_CHECK: UpdateOptionFields(d, IDC_FILTER_CHECK, IDC_FILTER_WORDS, 0); return true;
    case IDC_REPLACE_CHECK:
      UpdateOptionFields(d, IDC_REPLACE_CHECK, IDC_REPLACE_FROM, IDC_REPLACE_TO);
      return true;
    case IDC_ADD_CHECK: UpdateOptionFields(d, IDC_ADD_CHECK, IDC_ADD_HEAD, IDC_ADD_TAIL); return true;
    case IDC_DELETE_CHECK:
      UpdateOptionFields(d, IDC_DELETE_CHECK, IDC_DELETE_HEAD_COUNT, IDC_DELETE_TAIL_COUNT);
      return true;
    case ID_APP_ABOUT: ShowAboutBox(d); return true;
    case IDC_KEEP_CHECK:
      UpdateOptionFields(d, IDC_KEEP_CHECK, IDC_KEEP_HEAD_COUNT, IDC_KEEP_TAIL_COUNT);
      return true;
    default: return false;
  }
}

INT_PTR CALLBACK ModifierDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* d = dialog_layer::DialogData<ModifierDialog>(window, message, lParam);
  if (d == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      d->window = window;
      OnInitDialog(*d);
      dialog_layer::CenterDialog(window);
      return TRUE;
    case WM_COMMAND:
      return OnCommand(*d, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_SYSCOMMAND:
      return OnSysCommand(*d, wParam) ? dialog_layer::AnswerDialogMessage(window, 0) : FALSE;
    case WM_PAINT:
      return OnPaint(*d) ? dialog_layer::AnswerDialogMessage(window, 0) : FALSE;
    case WM_QUERYDRAGICON:
      // One of the few messages whose answer is the procedure's return value itself.
      ::SetWindowLongPtrW(window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(d->icon));
      return reinterpret_cast<INT_PTR>(d->icon);
    case WM_DROPFILES:
      if (d->running) {
        ::DragFinish(reinterpret_cast<HDROP>(wParam));
      } else {
        OnDropFiles(*d, reinterpret_cast<HDROP>(wParam));
      }
      return dialog_layer::AnswerDialogMessage(window, 0);
    case WM_RUN_PROGRESS:
      if (d->progress != nullptr) ShowRunProgress(*d->progress);
      return dialog_layer::AnswerDialogMessage(window, 0);
    case WM_RUN_FINISHED:
      if (d->progress != nullptr) EndProgressWindow(*d->progress);
      return dialog_layer::AnswerDialogMessage(window, 0);
    default:
      return FALSE;
  }
}

}  // namespace

void ShowModifierDialog(const dialog_layer::AppContext& context) {
  ModifierDialog data(context);
  data.icon = ::LoadIconW(context.instance, MAKEINTRESOURCEW(IDR_MAINFRAME));
  dialog_layer::ModalDialogRequest request;
  request.instance = context.instance;
  request.templateId = IDD_MODIFIER_DIALOG;
  request.procedure = &ModifierDialogProc;
  request.data = &data;
  request.preTranslate = [&data](MSG& msg) {
    if (!dialog_layer::IsHelpKey(msg)) return false;
    ::SendMessageW(data.window, WM_COMMAND, MAKEWPARAM(dialog_layer::HELP_COMMAND_ID, 0), 0);
    return true;
  };
  dialog_layer::RunModalDialog(request);
}
