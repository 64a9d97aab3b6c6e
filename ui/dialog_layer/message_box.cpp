#include "message_box.h"

#include <string>

#include "text_convert.h"
#include "win_app.h"

namespace dialog_layer {

int ShowMessageBox(HWND owner, std::string_view textUtf8, std::string_view captionUtf8,
                   UINT type) {
  const std::wstring text = Utf8ToWide(textUtf8);
  const std::wstring caption = Utf8ToWide(captionUtf8);
  return ::MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

int AppMessageBox(HWND owner, std::string_view textUtf8, UINT type) {
  const std::wstring text = Utf8ToWide(textUtf8);
  const CWinApp* application = CWinApp::Current();
  const wchar_t* caption = application != nullptr ? application->displayName().c_str() : nullptr;
  return ::MessageBoxW(owner, text.c_str(), caption, type);
}

}  // namespace dialog_layer
