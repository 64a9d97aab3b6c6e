/*
 * Performs the same exchange as ControlExchange but is bound to a CDialog. Items are looked up
 * through the dialog, the failure box goes through AppMessageBox, and Control binds a
 * CAttachedControl to an item through BindControl. CDialog::UpdateData creates one of these per
 * exchange, with saveAndValidate true for collecting.
 */
#include "data_exchange.h"

#include <optional>

#include "dialog.h"
#include "quillet/integer_text.h"
#include "message_box.h"
#include "quillet/path_text.h"
#include "text_convert.h"

namespace dialog_layer {

const char* const INTEGER_REQUIRED_MESSAGE = "请键入一个整数。";

bool CDataExchange::Check(int id, int32_t& flag) {
  if (failed_) return false;
  HWND box = dialog_.GetDlgItem(id);
  if (saveAndValidate_) {
    // Only BST_CHECKED collects as 1; when showing, any flag other than 1 clears the box.
    flag = ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  } else {
    ::SendMessageW(box, BM_SETCHECK, flag == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return true;
}

bool CDataExchange::Text(int id, std::string& text) {
  if (failed_) return false;
  HWND field = dialog_.GetDlgItem(id);
  if (saveAndValidate_) {
    text = WindowTextAnsi(field);
  } else {
    ::SetWindowTextA(field, text.c_str());
  }
  return true;
}

bool CDataExchange::Path(int id, std::string& path) {
  if (failed_) return false;
  HWND field = dialog_.GetDlgItem(id);
  if (saveAndValidate_) {
    path = PathFromWide(WindowTextWide(field));
  } else {
    ::SetWindowTextW(field, PathToWide(path).c_str());
  }
  return true;
}

bool CDataExchange::Count(int id, int32_t& count) {
  if (failed_) return false;
  HWND field = dialog_.GetDlgItem(id);
  if (!saveAndValidate_) {
    ::SetWindowTextA(field, quillet::FormatCountText(count).c_str());
    return true;
  }
  const std::optional<int32_t> parsed = quillet::ParseCountText(WindowTextAnsi(field));
  // A failed parse stops here, and count keeps its old value.
  if (!parsed) return RejectField(field);
  count = *parsed;
  return true;
}

bool CDataExchange::Control(int id, CAttachedControl& control) {
  if (failed_) return false;
  // Binding is attempted in both directions. BindControl refuses a control that is already bound,
  // and its result is not passed on, so only a rejected field makes these calls return false.
  dialog_.BindControl(id, control);
  return true;
}

// After the message, the rejected field gets the focus with all its text selected, ready to be
// retyped.
bool CDataExchange::RejectField(HWND field) {
  failed_ = true;
  AppMessageBox(dialog_.hwnd(), INTEGER_REQUIRED_MESSAGE, MB_OK | MB_ICONEXCLAMATION);
  dialog_.FocusAndSelectAll(field);
  return false;
}

}  // namespace dialog_layer
