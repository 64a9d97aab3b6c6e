// A control object bound to an existing dialog item.
//
// Binding runs the attach hook (PreSubclassWindow) once, before any of the
// item's messages reach the object, then routes the item's messages through
// WindowProc. The dialog that holds the item hands back to the object the
// notifications and colour requests the item sent it, and its modal loop
// offers the object every message meant for the item first
// (PreTranslateMessage).
#pragma once

#include <windows.h>

namespace dialog_layer {

class CDialog;

class CAttachedControl {
 public:
  CAttachedControl() = default;
  virtual ~CAttachedControl();
  CAttachedControl(const CAttachedControl&) = delete;
  CAttachedControl& operator=(const CAttachedControl&) = delete;

  HWND hwnd() const { return hwnd_; }

  // Takes over `item`; false when it is not a window or already taken.
  bool SubclassItem(HWND item);

 protected:
  friend class CDialog;

  virtual void PreSubclassWindow() {}

  // True when the message was consumed and must not be dispatched.
  virtual bool PreTranslateMessage(MSG& /*msg*/) { return false; }

  // A WM_COMMAND notification the item sent to its dialog; true when handled.
  virtual bool OnReflectedCommand(UINT /*notifyCode*/) { return false; }

  // WM_CTLCOLORSTATIC from the item; the brush to paint with, or null when
  // the dialog should answer as usual.
  virtual HBRUSH OnReflectedCtlColor(HDC /*dc*/) { return nullptr; }

  // The object's view of the item's messages; the default passes them on.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // The item's own processing of a message.
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR subclassId, DWORD_PTR self);
  void Unsubclass();

  HWND hwnd_ = nullptr;
  bool subclassed_ = false;
};

}  // namespace dialog_layer
