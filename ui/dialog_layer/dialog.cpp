/*
 * Runs a modal dialog on top of a modeless window. DoModal creates the dialog with
 * CreateDialogParamW, disables the owner and runs its own message loop until EndDialog sets
 * ended_. DialogProc keeps the CDialog pointer in DWLP_USER and routes messages to HandleMessage.
 * HandleMessage first gives the bound CAttachedControl objects their commands and colour requests,
 * then the virtual handlers, and for the main window the application. Controls bound during
 * UpdateData are kept in boundControls_ for that routing and for PreTranslate.
 */
#include "dialog.h"

#include <algorithm>

#include "attached_control.h"
#include "standard_ids.h"
#include "win_app.h"

namespace dialog_layer {

CDialog::CDialog(UINT templateId, HWND owner) : templateId_(templateId), owner_(owner) {}

CDialog::~CDialog() {
  // DoModal clears hwnd_ after destroying its window, so this acts only on a window that is still
  // open when the object goes.
  if (hwnd_ != nullptr && ::IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
}

INT_PTR CDialog::DoModal() {
  const CWinApp* application = CWinApp::Current();
  // Without a current application, the resources come from the executable's module.
  HINSTANCE instance = application != nullptr ? application->instance() : ::GetModuleHandleW(nullptr);

  // Reset on each run so the object can be shown again; the result stays -1 if the loop ends
  // without EndDialog.
  ended_ = false;
  result_ = -1;
  HWND window = ::CreateDialogParamW(instance, MAKEINTRESOURCEW(templateId_), owner_,
                                     &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
  // A creation failure returns -1 before the owner is touched.
  if (window == nullptr) return -1;

  // Like the system's modal dialogs: the owner takes no input meanwhile.
  const bool disabledOwner =
      owner_ != nullptr && ::IsWindowEnabled(owner_) && !::EnableWindow(owner_, FALSE);
  // Skipped when OnInitDialog has already ended the dialog, so such a dialog never appears on
  // screen.
  if (!ended_ && !::IsWindowVisible(window)) ::ShowWindow(window, SW_SHOWNORMAL);

  MSG msg;
  while (!ended_) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    // On WM_QUIT the quit message is posted again, so an outer loop also sees it and ends.
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // GetMessage returned -1, an error, and the loop gives up.
    if (got == -1) break;
    // Help keys and messages that a bound control consumes are neither offered to IsDialogMessage
    // nor dispatched.
    if (PreTranslate(msg)) continue;
    if (!::IsDialogMessageW(window, &msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }

  // The owner is enabled before the dialog goes, so that activation returns
  // to it rather than to some other program.
  if (disabledOwner) ::EnableWindow(owner_, TRUE);
  // Activation is handed back to the owner only if the dialog still had it.
  if (owner_ != nullptr && ::GetActiveWindow() == window) ::SetActiveWindow(owner_);
  ::DestroyWindow(window);
  // Cleared so that EndDialog and the destructor no longer touch the destroyed window.
  hwnd_ = nullptr;
  return result_;
}

void CDialog::EndDialog(INT_PTR result) {
  result_ = result;
  ended_ = true;
  // Wakes the loop in case no other message follows.
  if (hwnd_ != nullptr) ::PostMessageW(hwnd_, WM_NULL, 0, 0);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  // A true saveAndValidate collects from the controls, and false shows the values in them; the
  // result is FALSE when a field was rejected.
  CDataExchange dx(*this, saveAndValidate != FALSE);
  DoDataExchange(dx);
  return dx.succeeded() ? TRUE : FALSE;
}

// WM_NEXTDLGCTL with lParam TRUE moves the focus through the dialog manager, and EM_SETSEL with 0
// and -1 selects all of the text.
void CDialog::FocusAndSelectAll(HWND field) {
  ::SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
  ::SendMessageW(field, EM_SETSEL, 0, -1);
}

bool CDialog::BindControl(int id, CAttachedControl& control) {
  // A control already bound to a window is refused, so repeated exchanges bind it only once.
  if (control.hwnd() != nullptr) return false;
  if (!control.SubclassItem(GetDlgItem(id))) return false;
  boundControls_.push_back(&control);
  return true;
}

BOOL CDialog::OnInitDialog() {
  // Shows the values in the controls; returning TRUE lets the system put the focus on the first
  // control.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange&) {}

void CDialog::OnOK() {
  // A rejected field keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Searches the bound controls by item handle; returns null when there is no match or the window is
// null.
CAttachedControl* CDialog::BoundControlOf(HWND window) const {
  if (window == nullptr) return nullptr;
  auto found = std::find_if(boundControls_.begin(), boundControls_.end(),
                            [window](const CAttachedControl* c) { return c->hwnd() == window; });
  return found != boundControls_.end() ? *found : nullptr;
}

bool CDialog::PreTranslate(MSG& msg) {
  // Plain F1 only: a key state below zero means that modifier is held, so F1 together with Shift,
  // Ctrl or Alt passes on.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1 && ::GetKeyState(VK_SHIFT) >= 0 &&
      ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0) {
    const CWinApp* application = CWinApp::Current();
    const CDialog* mainWindow = application != nullptr ? application->mainWindow() : nullptr;
    // Help goes to the application's main dialog when it has a window, and otherwise to this
    // dialog.
    HWND target = mainWindow != nullptr && mainWindow->hwnd() != nullptr ? mainWindow->hwnd()
                                                                          : hwnd_;
    ::SendMessageW(target, WM_COMMAND, MAKEWPARAM(HELP_COMMAND_ID, 0), 0);
    return true;
  }
  CAttachedControl* control = BoundControlOf(msg.hwnd);
  return control != nullptr && control->PreTranslateMessage(msg);
}

void CDialog::CenterWindow() {
  RECT window;
  ::GetWindowRect(hwnd_, &window);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;

  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(owner_ != nullptr ? owner_ : hwnd_,
                                        MONITOR_DEFAULTTONEAREST),
                    &monitor);
  const RECT& workArea = monitor.rcWork;

  // Centred over the owner when the owner is visible and not minimized; otherwise centred over the
  // work area of the monitor nearest the owner, or nearest the dialog when there is no owner.
  RECT around = workArea;
  if (owner_ != nullptr && ::IsWindowVisible(owner_) && !::IsIconic(owner_)) {
    ::GetWindowRect(owner_, &around);
  }
  // For example, with a work area from 0 to 1920, a width of 400 and a centre that gives left
  // 1700, min(1700, 1520) yields 1520, so the right edge lands at 1920. A dialog wider than the
  // area is pushed back to the area's left edge by max.
  int left = (around.left + around.right) / 2 - width / 2;
  int top = (around.top + around.bottom) / 2 - height / 2;
  // Keep the whole dialog on the work area where it fits.
  left = std::max(static_cast<int>(workArea.left), std::min(left, static_cast<int>(workArea.right) - width));
  top = std::max(static_cast<int>(workArea.top), std::min(top, static_cast<int>(workArea.bottom) - height));
  ::SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CDialog* dialog = nullptr;
  // The pointer arrives once, in WM_INITDIALOG's lParam from CreateDialogParamW, and is kept in
  // DWLP_USER for every later message.
  if (message == WM_INITDIALOG) {
    dialog = reinterpret_cast<CDialog*>(lParam);
    dialog->hwnd_ = window;
    ::SetWindowLongPtrW(window, DWLP_USER, lParam);
  } else {
    dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(window, DWLP_USER));
  }
  // Messages that come before WM_INITDIALOG find no pointer and get the default handling.
  if (dialog == nullptr) return FALSE;
  return dialog->HandleMessage(message, wParam, lParam);
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const BOOL result = OnInitDialog();
      const LONG style = ::GetWindowLongW(hwnd_, GWL_STYLE);
      // OnInitDialog runs first. The dialog is centred only when the template asks for no
      // placement of its own, and OnInitDialog's result is returned after centring.
      if ((style & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) == 0) CenterWindow();
      return result;
    }
    case WM_COMMAND:
      return HandleCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CTLCOLORSTATIC:
      // A bound control that returns a brush answers the colour request; otherwise the message
      // falls through to OnMessage.
      if (CAttachedControl* control = BoundControlOf(reinterpret_cast<HWND>(lParam))) {
        if (HBRUSH brush = control->OnReflectedCtlColor(reinterpret_cast<HDC>(wParam))) {
          return reinterpret_cast<INT_PTR>(brush);
        }
      }
      break;
    default:
      break;
  }
  INT_PTR result = FALSE;
  if (OnMessage(message, wParam, lParam, result)) {
    // The dialog manager reads most answers from DWLP_MSGRESULT; the few
    // messages whose answer is the return value itself get it there too.
    ::SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, result);
    return message == WM_QUERYDRAGICON ? result : TRUE;
  }
  return FALSE;
}

INT_PTR CDialog::HandleCommand(UINT id, UINT notifyCode, HWND control) {
  // The order is the bound control's reflected handler, then OnCommand, then OK and Cancel, and
  // finally, only for the main window, the application's command handler.
  if (CAttachedControl* bound = BoundControlOf(control)) {
    if (bound->OnReflectedCommand(notifyCode)) return TRUE;
  }
  if (OnCommand(id, notifyCode)) return TRUE;
  switch (id) {
    case IDOK:
      OnOK();
      return TRUE;
    case IDCANCEL:
      OnCancel();
      return TRUE;
    default:
      break;
  }
  CWinApp* application = CWinApp::Current();
  if (application != nullptr && application->mainWindow() == this) {
    return application->OnCommand(id) ? TRUE : FALSE;
  }
  return FALSE;
}

}  // namespace dialog_layer
