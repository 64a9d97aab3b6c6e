/*
 * Moves values between a dialog's items and the caller's variables, in the direction given at
 * construction, one item per call. A Count that the parser rejects sets failed_. After that every
 * later call returns false without touching its item, so a chain of calls stops at the first bad
 * field.
 */
#include "control_exchange.h"

#include <optional>

#include "modal_dialog.h"
#include "quillet/integer_text.h"
#include "quillet/path_text.h"
#include "text_convert.h"

namespace dialog_layer {

const char* const INTEGER_REQUIRED_MESSAGE = "请键入一个整数。";

bool ControlExchange::Check(int id, int32_t& flag) {
  if (failed_) return false;
  HWND box = ::GetDlgItem(dialog_, id);
  if (collect_) {
    // Any state other than checked, including indeterminate, is collected as 0. When showing, only
    // a flag of exactly 1 ticks the box, so a flag of 2 shows as unticked.
    flag = ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  } else {
    ::SendMessageW(box, BM_SETCHECK, flag == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return true;
}

bool ControlExchange::Text(int id, std::string& text) {
  if (failed_) return false;
  HWND field = ::GetDlgItem(dialog_, id);
  if (collect_) {
    text = WindowTextAnsi(field);
  } else {
    ::SetWindowTextA(field, text.c_str());
  }
  return true;
}

bool ControlExchange::Path(int id, std::string& path) {
  if (failed_) return false;
  HWND field = ::GetDlgItem(dialog_, id);
  if (collect_) {
    // Paths go through the wide text, so characters outside the ANSI code page are not lost.
    path = PathFromWide(WindowTextWide(field));
  } else {
    ::SetWindowTextW(field, PathToWide(path).c_str());
  }
  return true;
}

bool ControlExchange::Count(int id, int32_t& count) {
  if (failed_) return false;
  HWND field = ::GetDlgItem(dialog_, id);
  if (!collect_) {
    ::SetWindowTextA(field, quillet::FormatCountText(count).c_str());
    return true;
  }
  const std::optional<int32_t> parsed = quillet::ParseCountText(WindowTextAnsi(field));
  // When parsing fails, count is left as it was.
  if (!parsed) return RejectField(field);
  count = *parsed;
  return true;
}

// The box is owned by the dialog and captioned with displayName_; afterwards the field gets the
// focus with its text selected.
bool ControlExchange::RejectField(HWND field) {
  failed_ = true;
  const std::wstring text = Utf8ToWide(INTEGER_REQUIRED_MESSAGE);
  ::MessageBoxW(dialog_, text.c_str(), displayName_.c_str(), MB_OK | MB_ICONEXCLAMATION);
  FocusAndSelectAll(dialog_, field);
  return false;
}

}  // namespace dialog_layer
