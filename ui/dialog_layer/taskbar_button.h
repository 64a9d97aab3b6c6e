// A window's taskbar button as a progress display (ITaskbarList3). Where the shell has no
// such interface, every call does nothing.
#pragma once

#include <windows.h>
#include <shobjidl.h>

namespace dialog_layer {

class TaskbarButton {
 public:
  // Needs COM on this thread (ComApartment).
  explicit TaskbarButton(HWND window);
  ~TaskbarButton();
  TaskbarButton(const TaskbarButton&) = delete;
  TaskbarButton& operator=(const TaskbarButton&) = delete;

  // A green bar at `done` of `total`.
  void ShowProgress(ULONGLONG done, ULONGLONG total);
  // A red bar: the run failed. It stays until Clear.
  void ShowError();
  // The plain button again.
  void Clear();

 private:
  HWND window_;
  ITaskbarList3* taskbar_ = nullptr;
};

// COM for the thread that constructs it, for as long as it lives.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool initialised_;
};

}  // namespace dialog_layer
