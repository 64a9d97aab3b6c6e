#include "modifier_dlg.h"

#include <optional>
#include <string>

#include "about_dlg.h"
#include "drop_target.h"
#include "dropped_file.h"
#include "file_dialog.h"
#include "message_box.h"
#include "resource.h"
#include "dialog_run.h"
#include "save_path.h"
#include "settings_exchange.h"
#include "system_command.h"
#include "text_convert.h"
#include "unrepresentable_text.h"
#include "win_app.h"
#include "win_handle.h"

namespace {

constexpr const char* TEXT_FILE_FILTER = "TXT Files (*.txt)|*.txt|所有(*.*)|*.*||";
constexpr DWORD SOURCE_BROWSE_FLAGS = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
constexpr DWORD SAVE_BROWSE_FLAGS = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;

HINSTANCE ResourceInstance() {
  const dialog_layer::CWinApp* application = dialog_layer::CWinApp::Current();
  return application != nullptr ? application->instance() : ::GetModuleHandleW(nullptr);
}

void LowerCaseInAnsiCodePage(std::string& text) {
  if (!text.empty()) ::CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
}

}  // namespace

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
  const int length = ::LoadStringW(ResourceInstance(), IDS_ABOUTBOX,
                                   reinterpret_cast<wchar_t*>(&text), 0);
  if (length <= 0 || text == nullptr) return;
  const std::wstring itemText(text, static_cast<size_t>(length));
  ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(systemMenu, MF_STRING, quillet::ui::ABOUT_SYSCOMMAND, itemText.c_str());
}

void CModifierDlg::DoDataExchange(dialog_layer::CDataExchange& dx) {
  quillet::ui::ExchangeSettings(dx, settings_);
}

bool CModifierDlg::OnCommand(UINT id, UINT notifyCode) {
  if (notifyCode != BN_CLICKED) return false;
  switch (id) {
    case IDC_BROWSE_SOURCE: OnBrowseSource(); return true;
    case IDC_BROWSE_SAVE: OnBrowseSave(); return true;
    case IDC_FILTER_CHECK: OnFilterCheck(); return true;
    case IDC_REPLACE_CHECK: OnReplaceCheck(); return true;
    case IDC_ADD_CHECK: OnAddCheck(); return true;
    case IDC_DELETE_CHECK: OnDeleteCheck(); return true;
    case ID_APP_ABOUT: ShowAboutBox(); return true;
    case IDC_KEEP_CHECK: OnKeepCheck(); return true;
    default: return false;
  }
}

bool CModifierDlg::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
  switch (message) {
    case WM_SYSCOMMAND:
      return OnSysCommand(wParam);
    case WM_PAINT:
      return OnPaint();
    case WM_QUERYDRAGICON:
      result = reinterpret_cast<INT_PTR>(OnQueryDragIcon());
      return true;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      result = 0;
      return true;
    default:
      return false;
  }
}

bool CModifierDlg::OnSysCommand(WPARAM command) {
  if (!quillet::ui::IsAboutSysCommand(command)) return false;
  ShowAboutBox();
  return true;
}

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

HCURSOR CModifierDlg::OnQueryDragIcon() const { return static_cast<HCURSOR>(icon_); }

// The dropped file's path goes into the field as its text, like a typed path: the stored
// values take it at the next collect exchange, and the other fields keep what was typed.
void CModifierDlg::OnDropFiles(HDROP drop) {
  const std::optional<dialog_layer::DroppedFile> file = dialog_layer::TakeDroppedFile(drop);
  if (!file) return;
  const int fieldId =
      quillet::ui::ChooseDropField({file->point.x, file->point.y}, FieldRect(IDC_SOURCE_PATH),
                                   FieldRect(IDC_SAVE_PATH));
  ::SetWindowTextW(GetDlgItem(fieldId), file->path.c_str());
}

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
  UpdateData(FALSE);
}

void CModifierDlg::OnBrowseSave() {
  const std::optional<std::string> path =
      dialog_layer::BrowseForFile(hwnd(), TEXT_FILE_FILTER, SAVE_BROWSE_FLAGS);
  if (!path) return;
  settings_.savePath = quillet::ui::FinishBrowsedSavePath(*path, LowerCaseInAnsiCodePage);
  UpdateData(FALSE);
}

void CModifierDlg::UpdateOptionFields(int checkBoxId, int firstFieldId, int secondFieldId) {
  UpdateData(TRUE);
  // The tick itself decides, so the fields follow the box even when the
  // exchange stopped before reaching the box's flag.
  const BOOL enable = ::IsDlgButtonChecked(hwnd(), checkBoxId) == BST_CHECKED;
  ::EnableWindow(GetDlgItem(firstFieldId), enable);
  if (secondFieldId != 0) ::EnableWindow(GetDlgItem(secondFieldId), enable);
}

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

void CModifierDlg::OnOK() {
  // A rejected field has been reported; running with stale values would
  // only confuse.
  if (!UpdateData(TRUE)) return;
  // The collected texts are bytes of the ANSI code page; a character it lacks has become "?"
  // there, so the fields' own UTF-16 texts are asked.
  const std::optional<quillet::ui::RefusedTextField> refused =
      quillet::ui::FindUnrepresentableText(settings_, [this](int fieldId) {
        return dialog_layer::FitsAnsiCodePage(dialog_layer::WindowTextWide(GetDlgItem(fieldId)));
      });
  if (refused) {
    dialog_layer::ShowMessageBox(hwnd(), refused->message, refused->title, MB_OK);
    FocusAndSelectAll(GetDlgItem(refused->fieldId));
    return;
  }
  const quillet::RunReport report = quillet::RunModification(settings_, codePage_);
  dialog_layer::ShowMessageBox(hwnd(), report.message, report.title, report.boxType);
}

void CModifierDlg::ShowAboutBox() {
  CAboutDlg about(hwnd());
  about.DoModal();
}
