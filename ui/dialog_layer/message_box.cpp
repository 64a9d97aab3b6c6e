/*
 * Converts UTF-8 texts to UTF-16 and shows them with MessageBoxW, returning the pressed button's
 * id.
 */
#include "message_box.h"

#include "text_convert.h"

namespace dialog_layer {

int ShowMessageBox(HWND owner, std::string_view textUtf8, std::string_view captionUtf8,
                   UINT type) {
  // Only the caption's type differs; this overload converts it and defers.
  return ShowMessageBox(owner, textUtf8, Utf8ToWide(captionUtf8), type);
}

int ShowMessageBox(HWND owner, std::string_view textUtf8, const std::wstring& caption,
                   UINT type) {
  const std::wstring text = Utf8ToWide(textUtf8);
  return ::MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

}  // namespace dialog_layer
