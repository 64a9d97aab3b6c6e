/*
 * Binds a CAttachedControl to an existing item through a comctl32 window subclass whose data is
 * the object pointer. SubclassProc forwards each message to the virtual WindowProc. WM_NCDESTROY
 * or the object's destructor undoes the binding, so the pointer is not used after either side is
 * gone.
 */
#include "attached_control.h"

#include <commctrl.h>

namespace dialog_layer {

namespace {
constexpr UINT_PTR SUBCLASS_ID = 1;
}

CAttachedControl::~CAttachedControl() { Unsubclass(); }

bool CAttachedControl::SubclassItem(HWND item) {
  if (hwnd_ != nullptr || !::IsWindow(item)) return false;
  hwnd_ = item;
  // The hook runs with hwnd_ already set but before the subclass is installed, so none of the
  // item's messages reach WindowProc yet.
  PreSubclassWindow();
  subclassed_ = ::SetWindowSubclass(item, &CAttachedControl::SubclassProc, SUBCLASS_ID,
                                    reinterpret_cast<DWORD_PTR>(this)) != FALSE;
  return subclassed_;
}

void CAttachedControl::Unsubclass() {
  // The subclass is removed only when it was installed, and hwnd_ is cleared either way.
  if (subclassed_ && hwnd_ != nullptr) {
    ::RemoveWindowSubclass(hwnd_, &CAttachedControl::SubclassProc, SUBCLASS_ID);
  }
  subclassed_ = false;
  hwnd_ = nullptr;
}

LRESULT CAttachedControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return Default(message, wParam, lParam);
}

LRESULT CAttachedControl::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefSubclassProc(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK CAttachedControl::SubclassProc(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  auto* control = reinterpret_cast<CAttachedControl*>(self);
  // Unbinds on the item's last message; the item's own processing still follows.
  if (message == WM_NCDESTROY) {
    control->Unsubclass();
    return ::DefSubclassProc(window, message, wParam, lParam);
  }
  return control->WindowProc(message, wParam, lParam);
}

}  // namespace dialog_layer
