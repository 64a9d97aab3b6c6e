#include "url_link.h"

#include <commctrl.h>
#include <shellapi.h>

#include <vector>

#include "quillet/code_page.h"
#include "fallback_command.h"
#include "fit_to_text.h"
#include "message_box.h"
#include "open_failure_text.h"
#include "text_convert.h"

namespace {

constexpr UINT_PTR LINK_TOOL_ID = 1;
constexpr WORD WINHELP_HAND_CURSOR = 106;
constexpr int SHELL_SUCCESS_ABOVE = 32;

}  // namespace

CUrlLink::CUrlLink()
    : linkColor_(RGB(0, 0, 238)),
      visitedColor_(RGB(85, 26, 139)),
      hoverColor_(::GetSysColor(COLOR_BTNHIGHLIGHT)) {}

CUrlLink::~CUrlLink() = default;

void CUrlLink::PreSubclassWindow() { SetUpLink(); }

void CUrlLink::SetUpLink() {
  HWND item = hwnd();
  ::SetWindowLongA(item, GWL_STYLE, ::GetWindowLongA(item, GWL_STYLE) | SS_NOTIFY);

  if (address_.empty()) address_ = dialog_layer::WindowTextAnsi(item);

  // A copy of the item's font, described in wide characters so the face
  // name survives whatever the ANSI code page is.
  HFONT itemFont = reinterpret_cast<HFONT>(::SendMessageW(item, WM_GETFONT, 0, 0));
  LOGFONTW description{};
  if (itemFont != nullptr && ::GetObjectW(itemFont, sizeof(description), &description) != 0) {
    linkFont_.reset(::CreateFontIndirectW(&description));
  }
  if (linkFont_) {
    ::SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_.get()), TRUE);
  }

  FitToText();
  LoadHandCursor();
  CreateToolTip();
}

void CUrlLink::FitToText() {
  HWND item = hwnd();
  if (item == nullptr || !::IsWindow(item)) return;

  RECT rect;
  ::GetWindowRect(item, &rect);
  if (HWND parent = ::GetParent(item)) {
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  }

  const std::string text = dialog_layer::WindowTextAnsi(item);
  SIZE extent{};
  {
    dialog_layer::WindowDC dc(item);
    HFONT font = linkFont_ ? linkFont_.get()
                           : reinterpret_cast<HFONT>(::SendMessageW(item, WM_GETFONT, 0, 0));
    dialog_layer::SelectedObject selected(dc.get(), font);
    ::GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent);
  }

  const auto style = static_cast<uint32_t>(::GetWindowLongA(item, GWL_STYLE));
  const quillet::ui::PixelRect fitted = quillet::ui::FitRectToText(
      {rect.left, rect.top, rect.right, rect.bottom}, extent.cx, extent.cy, style);
  ::SetWindowPos(item, nullptr, fitted.left, fitted.top, fitted.right - fitted.left,
                 fitted.bottom - fitted.top, SWP_NOZORDER);
}

void CUrlLink::LoadHandCursor() {
  if (handCursor_) return;

  char windowsFolder[MAX_PATH];
  const UINT length = ::GetWindowsDirectoryA(windowsFolder, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    const std::string path = std::string(windowsFolder, length) + "\\winhlp32.exe";
    // Mapped as data: only its cursor resource is wanted, none of its code.
    dialog_layer::UniqueModule module(
        ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (module) {
      if (HCURSOR hand = ::LoadCursorA(module.get(), MAKEINTRESOURCEA(WINHELP_HAND_CURSOR))) {
        // A copy, because the module's own cursor goes with the module.
        handCursor_.reset(::CopyIcon(hand));
      }
    }
  }
  // Newer systems keep no hand in that program; theirs is a system cursor.
  if (!handCursor_) {
    if (HCURSOR hand = ::LoadCursorA(nullptr, IDC_HAND)) handCursor_.reset(::CopyIcon(hand));
  }
}

void CUrlLink::CreateToolTip() {
  HWND item = hwnd();
  toolTip_.reset(::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, item, nullptr,
                                   reinterpret_cast<HINSTANCE>(
                                       ::GetWindowLongPtrW(item, GWLP_HINSTANCE)),
                                   nullptr));
  if (!toolTip_) return;

  TOOLINFOA tool{};
  // The size that every version of the common controls accepts.
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.uFlags = 0;
  tool.hwnd = item;
  tool.uId = LINK_TOOL_ID;
  ::GetClientRect(item, &tool.rect);
  tool.lpszText = address_.data();
  ::SendMessageA(toolTip_.get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

bool CUrlLink::PreTranslateMessage(MSG& msg) {
  if (toolTip_) ::SendMessageW(toolTip_.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  return false;
}

bool CUrlLink::OnReflectedCommand(UINT notifyCode) {
  if (notifyCode != STN_CLICKED) return false;
  OnClicked();
  return true;
}

HBRUSH CUrlLink::OnReflectedCtlColor(HDC dc) {
  ::SetTextColor(dc, hovering_ ? hoverColor_ : visited_ ? visitedColor_ : linkColor_);
  ::SetBkMode(dc, TRANSPARENT);
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

LRESULT CUrlLink::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      if (!handCursor_) return FALSE;
      ::SetCursor(handCursor_.get());
      return TRUE;
    case WM_MOUSEMOVE: {
      const LRESULT result = Default(message, wParam, lParam);
      OnMouseMove({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return result;
    }
    default:
      return Default(message, wParam, lParam);
  }
}

void CUrlLink::OnMouseMove(POINT position) {
  if (hovering_) {
    RECT client;
    ::GetClientRect(hwnd(), &client);
    if (::PtInRect(&client, position)) return;
    hovering_ = false;
    ::ReleaseCapture();
    RedrawNow();
    return;
  }
  hovering_ = true;
  RedrawNow();
  ::SetCapture(hwnd());
}

void CUrlLink::RedrawNow() {
  ::RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CUrlLink::OnClicked() {
  // The capture stays; the next move takes the hover state up again.
  hovering_ = false;
  const int result = OpenLink(address_, SW_SHOW);
  visited_ = result > SHELL_SUCCESS_ABOVE;
  if (!visited_) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    ReportOpenFailure(result);
    return;
  }
  MarkVisited(true);
}

void CUrlLink::MarkVisited(bool flag) {
  visited_ = flag;
  if (hwnd() != nullptr) ::InvalidateRect(hwnd(), nullptr, TRUE);
}

int CUrlLink::OpenLink(const std::string& address, int showCommand) {
  const int shellResult = static_cast<int>(reinterpret_cast<INT_PTR>(
      ::ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, showCommand)));
  if (shellResult > SHELL_SUCCESS_ABOVE) return shellResult;
  if (!quillet::ui::AddressFitsFallbackCommand(address)) return shellResult;

  std::string fileClass;
  if (ReadRegistryDefault(HKEY_CLASSES_ROOT, std::string(quillet::ui::HTM_EXTENSION_KEY),
                          fileClass) != ERROR_SUCCESS) {
    return shellResult;
  }
  std::string registeredCommand;
  if (ReadRegistryDefault(HKEY_CLASSES_ROOT,
                          fileClass + std::string(quillet::ui::OPEN_COMMAND_SUBKEY),
                          registeredCommand) != ERROR_SUCCESS) {
    return shellResult;
  }
  const std::string command = quillet::ui::BuildFallbackCommand(
      registeredCommand, address, quillet::CodePage::SystemDefault());
  return static_cast<int>(::WinExec(command.c_str(), static_cast<UINT>(showCommand)));
}

LONG CUrlLink::ReadRegistryDefault(HKEY rootKey, const std::string& subKey, std::string& text) {
  HKEY opened = nullptr;
  const LONG openResult = ::RegOpenKeyExA(rootKey, subKey.c_str(), 0, KEY_QUERY_VALUE, &opened);
  if (openResult != ERROR_SUCCESS) return openResult;
  const dialog_layer::UniqueRegistryKey key(opened);

  std::vector<char> value(quillet::ui::REGISTRY_VALUE_BYTES, '\0');
  LONG size = static_cast<LONG>(value.size());
  const LONG readResult = ::RegQueryValueA(key.get(), nullptr, value.data(), &size);
  if (readResult != ERROR_SUCCESS) return readResult;
  value.back() = '\0';
  text = value.data();
  return ERROR_SUCCESS;
}

void CUrlLink::ReportOpenFailure(int code) const {
  dialog_layer::AppMessageBox(::GetParent(hwnd()), quillet::ui::OpenFailureMessage(code),
                              MB_OK | MB_ICONEXCLAMATION);
}
