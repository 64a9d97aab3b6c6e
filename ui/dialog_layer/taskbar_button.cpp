/*
 * Keeps a taskbar list pointer that stays null when creation or HrInit fails, turning each
 * progress call into nothing; ComApartment undoes CoInitializeEx only after it succeeded.
 */
#include "taskbar_button.h"

#include <objbase.h>

namespace dialog_layer {

TaskbarButton::TaskbarButton(HWND window) : window_(window) {
  void* created = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_ITaskbarList3, &created))) {
    taskbar_ = static_cast<ITaskbarList3*>(created);
    // A failed HrInit releases the list at once and leaves the null that every method tests.
    if (FAILED(taskbar_->HrInit())) {
      taskbar_->Release();
      taskbar_ = nullptr;
    }
  }
}

TaskbarButton::~TaskbarButton() {
  if (taskbar_ != nullptr) taskbar_->Release();
}

void TaskbarButton::ShowProgress(ULONGLONG done, ULONGLONG total) {
  if (taskbar_ == nullptr) return;
  taskbar_->SetProgressState(window_, TBPF_NORMAL);
  taskbar_->SetProgressValue(window_, done, total);
}

void TaskbarButton::ShowError() {
  if (taskbar_ == nullptr) return;
  taskbar_->SetProgressState(window_, TBPF_ERROR);
  // One of one fills the bar, so the red covers the whole button.
  taskbar_->SetProgressValue(window_, 1, 1);
}

void TaskbarButton::Clear() {
  if (taskbar_ != nullptr) taskbar_->SetProgressState(window_, TBPF_NOPROGRESS);
}

// S_FALSE, COM already open on this thread, also counts as success and so gets its own
// CoUninitialize.
ComApartment::ComApartment()
    : initialised_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ComApartment::~ComApartment() {
  if (initialised_) ::CoUninitialize();
}

}  // namespace dialog_layer
