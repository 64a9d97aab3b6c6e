#include "modal_dialog.h"

#include <algorithm>

namespace dialog_layer {
namespace {

// The end of a loop is told through properties of its window, so that a dialog may end
// itself from any of its messages, WM_INITDIALOG included.
constexpr wchar_t ENDED_PROPERTY[] = L"Quillet.ModalEnded";
constexpr wchar_t RESULT_PROPERTY[] = L"Quillet.ModalResult";

bool Ended(HWND window) { return ::GetPropW(window, ENDED_PROPERTY) != nullptr; }

}  // namespace

INT_PTR RunModalDialog(const ModalDialogRequest& request) {
  HWND window =
      ::CreateDialogParamW(request.instance, MAKEINTRESOURCEW(request.templateId),
                           request.owner, request.procedure,
                           reinterpret_cast<LPARAM>(request.data));
  if (window == nullptr) return -1;

  // Like the system's modal dialogs: the owner takes no input meanwhile.
  HWND owner = request.owner;
  const bool disabledOwner =
      owner != nullptr && ::IsWindowEnabled(owner) && !::EnableWindow(owner, FALSE);
  if (!Ended(window) && !::IsWindowVisible(window)) ::ShowWindow(window, SW_SHOWNORMAL);

  MSG msg;
  while (!Ended(window)) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got == -1) break;
    if (request.preTranslate && request.preTranslate(msg)) continue;
    if (!::IsDialogMessageW(window, &msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }

  // The owner is enabled before the dialog goes, so that activation returns to it rather
  // than to some other program.
  if (disabledOwner) ::EnableWindow(owner, TRUE);
  if (owner != nullptr && ::GetActiveWindow() == window) ::SetActiveWindow(owner);
  const INT_PTR result = reinterpret_cast<INT_PTR>(::GetPropW(window, RESULT_PROPERTY));
  ::RemovePropW(window, ENDED_PROPERTY);
  ::RemovePropW(window, RESULT_PROPERTY);
  ::DestroyWindow(window);
  return result;
}

void EndModalDialog(HWND dialog, INT_PTR result) {
  ::SetPropW(dialog, RESULT_PROPERTY, reinterpret_cast<HANDLE>(result));
  ::SetPropW(dialog, ENDED_PROPERTY, reinterpret_cast<HANDLE>(1));
  // Wakes the loop in case no other message follows.
  ::PostMessageW(dialog, WM_NULL, 0, 0);
}

void CenterDialog(HWND dialog) {
  HWND owner = ::GetWindow(dialog, GW_OWNER);
  RECT window;
  ::GetWindowRect(dialog, &window);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;

  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(owner != nullptr ? owner : dialog, MONITOR_DEFAULTTONEAREST),
                    &monitor);
  const RECT& workArea = monitor.rcWork;

  RECT around = workArea;
  if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
    ::GetWindowRect(owner, &around);
  }
  int left = (around.left + around.right) / 2 - width / 2;
  int top = (around.top + around.bottom) / 2 - height / 2;
  // Keep the whole dialog on the work area where it fits.
  left = std::max(static_cast<int>(workArea.left), std::min(left, static_cast<int>(workArea.right) - width));
  top = std::max(static_cast<int>(workArea.top), std::min(top, static_cast<int>(workArea.bottom) - height));
  ::SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FocusAndSelectAll(HWND dialog, HWND field) {
  ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
  ::SendMessageW(field, EM_SETSEL, 0, -1);
}

INT_PTR AnswerDialogMessage(HWND dialog, LRESULT result) {
  ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
  return TRUE;
}

bool IsHelpKey(const MSG& msg) {
  return msg.message == WM_KEYDOWN && msg.wParam == VK_F1 && ::GetKeyState(VK_SHIFT) >= 0 &&
         ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0;
}

}  // namespace dialog_layer
