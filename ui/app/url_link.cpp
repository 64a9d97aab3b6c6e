/*
 * Turns a static dialog item into a clickable link whose state is kept in a UrlLink that the
 * dialog owns. AttachUrlLink fills in the link first: the SS_NOTIFY style, a copied font, a size
 * fitted to the text, a hand cursor and a tooltip. It then subclasses the item so that
 * UrlLinkProc, given the UrlLink pointer as its data, handles the cursor, hover tracking and
 * teardown. Clicks arrive through UrlLinkCommand, which opens the address and sets visited, and
 * UrlLinkColors paints according to hovering and visited. The destructor removes the subclass
 * while the item still exists.
 */
#include "url_link.h"

#include <commctrl.h>
#include <shellapi.h>

#include <vector>

#include "fallback_command.h"
#include "fit_to_text.h"
#include "message_box.h"
#include "open_failure_text.h"
#include "quillet/code_page.h"
#include "text_convert.h"

namespace {

constexpr UINT_PTR LINK_TOOL_ID = 1;
constexpr UINT_PTR LINK_SUBCLASS_ID = 1;
constexpr WORD WINHELP_HAND_CURSOR = 106;
constexpr int SHELL_SUCCESS_ABOVE = 32;

// Resizes the item to its text. The window rect is mapped into the parent's client coordinates,
// the text is measured in the font the item will draw with, and FitRectToText, given the style
// bits, returns the new rect. Does nothing when the item is gone.
void FitToText(UrlLink& link) {
  HWND item = link.item;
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
    // Uses the copied link font when one was made, and otherwise whatever font the item reports.
    HFONT font = link.linkFont ? link.linkFont.get()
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

// Tries the cursor in winhlp32.exe first and falls back to the system hand; a cursor that is
// already loaded is kept.
void LoadHandCursor(UrlLink& link) {
  if (link.handCursor) return;

  char windowsFolder[MAX_PATH];
  const UINT length = ::GetWindowsDirectoryA(windowsFolder, MAX_PATH);
  // Zero means the call failed, and a length of MAX_PATH or more means the folder did not fit;
  // either way the code skips to the system cursor.
  if (length > 0 && length < MAX_PATH) {
    const std::string path = std::string(windowsFolder, length) + "\\winhlp32.exe";
    // Mapped as data: only its cursor resource is wanted, none of its code.
    dialog_layer::UniqueModule module(
        ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (module) {
      if (HCURSOR hand = ::LoadCursorA(module.get(), MAKEINTRESOURCEA(WINHELP_HAND_CURSOR))) {
        // A copy, because the module's own cursor goes with the module.
        link.handCursor.reset(::CopyIcon(hand));
      }
    }
  }
  // Newer systems keep no hand in that program; theirs is a system cursor.
  if (!link.handCursor) {
    if (HCURSOR hand = ::LoadCursorA(nullptr, IDC_HAND)) link.handCursor.reset(::CopyIcon(hand));
  }
}

// The tooltip window is owned by the item. If creating it fails, the link simply has no tooltip.
void CreateToolTip(UrlLink& link) {
  HWND item = link.item;
  link.toolTip.reset(::CreateWindowExW(
      0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
      CW_USEDEFAULT, item, nullptr,
      reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(item, GWLP_HINSTANCE)), nullptr));
  if (!link.toolTip) return;

  TOOLINFOA tool{};
  // The size that every version of the common controls accepts.
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  // With uFlags set to zero, the tool is identified by hwnd and LINK_TOOL_ID and covers tool.rect,
  // which is the item's whole client area.
  tool.uFlags = 0;
  tool.hwnd = item;
  tool.uId = LINK_TOOL_ID;
  ::GetClientRect(item, &tool.rect);
  tool.lpszText = link.address.data();
  ::SendMessageA(link.toolTip.get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// SS_NOTIFY makes the static item send STN_CLICKED to its dialog, which UrlLinkCommand then
// handles. When no address is set, the item's own text becomes the address.
void SetUpLink(UrlLink& link) {
  HWND item = link.item;
  ::SetWindowLongA(item, GWL_STYLE, ::GetWindowLongA(item, GWL_STYLE) | SS_NOTIFY);

  if (link.address.empty()) link.address = dialog_layer::WindowTextAnsi(item);

  // A copy of the item's font, described in wide characters so the face name survives
  // whatever the ANSI code page is.
  HFONT itemFont = reinterpret_cast<HFONT>(::SendMessageW(item, WM_GETFONT, 0, 0));
  LOGFONTW description{};
  if (itemFont != nullptr && ::GetObjectW(itemFont, sizeof(description), &description) != 0) {
    link.linkFont.reset(::CreateFontIndirectW(&description));
  }
  if (link.linkFont) {
    ::SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(link.linkFont.get()), TRUE);
  }

  // The order matters: the link font is set before FitToText measures with it, and CreateToolTip
  // takes the client rect only after the fit.
  FitToText(link);
  LoadHandCursor(link);
  CreateToolTip(link);
}

void RedrawNow(const UrlLink& link) {
  ::RedrawWindow(link.item, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Hover is tracked by mouse capture. Entering sets hovering, repaints and captures the mouse so
// that moves outside the item still arrive. The first move outside the client rect then clears
// hovering, releases the capture and repaints.
void OnMouseMove(UrlLink& link, POINT position) {
  if (link.hovering) {
    RECT client;
    ::GetClientRect(link.item, &client);
    if (::PtInRect(&client, position)) return;
    link.hovering = false;
    ::ReleaseCapture();
    RedrawNow(link);
    return;
  }
  link.hovering = true;
  RedrawNow(link);
  ::SetCapture(link.item);
}

// The default value of rootKey\subKey into `text`; ERROR_SUCCESS, or the error that stopped
// the read (then `text` is untouched).
LONG ReadRegistryDefault(HKEY rootKey, const std::string& subKey, std::string& text) {
  HKEY opened = nullptr;
  const LONG openResult = ::RegOpenKeyExA(rootKey, subKey.c_str(), 0, KEY_QUERY_VALUE, &opened);
  if (openResult != ERROR_SUCCESS) return openResult;
  const dialog_layer::UniqueRegistryKey key(opened);

  std::vector<char> value(quillet::ui::REGISTRY_VALUE_BYTES, '\0');
  LONG size = static_cast<LONG>(value.size());
  const LONG readResult = ::RegQueryValueA(key.get(), nullptr, value.data(), &size);
  if (readResult != ERROR_SUCCESS) return readResult;
  // The terminator is forced after the read, so a value that fills the whole buffer still ends in
  // one.
  value.back() = '\0';
  text = value.data();
  return ERROR_SUCCESS;
}

// Greater than 32 on success, otherwise the error code of the shell or of the start of the
// registered program.
int OpenLink(const std::string& address, int showCommand) {
  const int shellResult = static_cast<int>(reinterpret_cast<INT_PTR>(
      ::ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, showCommand)));
  if (shellResult > SHELL_SUCCESS_ABOVE) return shellResult;
  // The fallback through the .htm handler is tried only for addresses that
  // AddressFitsFallbackCommand accepts; otherwise the shell's error stands.
  if (!quillet::ui::AddressFitsFallbackCommand(address)) return shellResult;

  std::string fileClass;
  // If either registry read fails, the shell's error is returned, not the registry's.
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
  // The command is built in the system default code page because WinExec takes ANSI text.
  const std::string command = quillet::ui::BuildFallbackCommand(
      registeredCommand, address, quillet::CodePage::SystemDefault());
  return static_cast<int>(::WinExec(command.c_str(), static_cast<UINT>(showCommand)));
}

void ReportOpenFailure(const UrlLink& link, int code) {
  dialog_layer::ShowMessageBox(::GetParent(link.item), quillet::ui::OpenFailureMessage(code),
                               link.displayName, MB_OK | MB_ICONEXCLAMATION);
}

// visited follows only the result of this open. A failure clears it, beeps and shows the code in a
// message box, while a success marks the item and repaints it.
void OnClicked(UrlLink& link) {
  // The capture stays; the next move takes the hover state up again.
  link.hovering = false;
  const int result = OpenLink(link.address, SW_SHOW);
  link.visited = result > SHELL_SUCCESS_ABOVE;
  if (!link.visited) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    ReportOpenFailure(link, result);
    return;
  }
  MarkVisited(link, true);
}

LRESULT CALLBACK UrlLinkProc(HWND item, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR data) {
  // data is the UrlLink pointer that AttachUrlLink gave to SetWindowSubclass.
  auto* link = reinterpret_cast<UrlLink*>(data);
  switch (message) {
    case WM_SETCURSOR:
      if (!link->handCursor) return FALSE;
      ::SetCursor(link->handCursor.get());
      return TRUE;
    case WM_MOUSEMOVE: {
      // The item's own processing runs first, and then the hover state is updated.
      const LRESULT result = ::DefSubclassProc(item, message, wParam, lParam);
      // The coordinates are cast through short so that positions left of or above the item, which
      // are reported while the mouse is captured, come out negative; for example, a WORD of 65531
      // becomes -5.
      OnMouseMove(*link, {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return result;
    }
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(item, &UrlLinkProc, LINK_SUBCLASS_ID);
      // Cleared so that the destructor and MarkVisited do not touch a destroyed window.
      link->item = nullptr;
      return ::DefSubclassProc(item, message, wParam, lParam);
    default:
      return ::DefSubclassProc(item, message, wParam, lParam);
  }
}

}  // namespace

// Removes the subclass while the item still exists, so that UrlLinkProc is not called with a freed
// UrlLink.
UrlLink::~UrlLink() {
  if (item != nullptr) ::RemoveWindowSubclass(item, &UrlLinkProc, LINK_SUBCLASS_ID);
}

std::unique_ptr<UrlLink> AttachUrlLink(HWND item, const std::wstring& displayName) {
  if (!::IsWindow(item)) return nullptr;
  auto link = std::make_unique<UrlLink>();
  link->item = item;
  link->displayName = displayName;
  SetUpLink(*link);
  ::SetWindowSubclass(item, &UrlLinkProc, LINK_SUBCLASS_ID, reinterpret_cast<DWORD_PTR>(link.get()));
  return link;
}

bool UrlLinkCommand(UrlLink& link, UINT notifyCode) {
  if (notifyCode != STN_CLICKED) return false;
  OnClicked(link);
  return true;
}

// The hover colour takes precedence over visited, and visited over the plain link colour. The null
// brush with transparent mode lets the dialog's background show through.
HBRUSH UrlLinkColors(const UrlLink& link, HDC dc) {
  ::SetTextColor(dc, link.hovering ? link.hoverColor : link.visited ? link.visitedColor : link.linkColor);
  ::SetBkMode(dc, TRANSPARENT);
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void RelayToUrlLinkToolTip(const UrlLink& link, MSG& msg) {
  // Only messages addressed to the item itself are relayed.
  if (link.toolTip && msg.hwnd == link.item) {
    ::SendMessageW(link.toolTip.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }
}

void MarkVisited(UrlLink& link, bool flag) {
  link.visited = flag;
  // The repaint is skipped once the item has been destroyed.
  if (link.item != nullptr) ::InvalidateRect(link.item, nullptr, TRUE);
}
