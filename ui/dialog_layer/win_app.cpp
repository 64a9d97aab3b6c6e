/*
 * Holds the single application object: its constructor registers it for Current, and Run stores
 * the instance, derives the display name from the executable, calls InitInstance and pumps the
 * thread's messages until the loop ends. OnCommand claims only the help command.
 */
#include "win_app.h"

#include <commctrl.h>

#include <vector>

#include "dialog.h"
#include "standard_ids.h"

namespace dialog_layer {

namespace {

// The one application object, set by its constructor; the framework's
// message boxes and command routing reach it through Current().
CWinApp* g_application = nullptr;

// Keeps the part after the last separator and cuts it at its last dot: C:\App\tool.exe becomes
// "tool", and a name with no dot stays whole.
std::wstring FileNameWithoutFolderAndExtension(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/:");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos) name.erase(dot);
  return name;
}

}  // namespace

CWinApp::CWinApp() { g_application = this; }

CWinApp::~CWinApp() {
  // Clears the global only while it still points here, so a newer object is not unregistered.
  if (g_application == this) g_application = nullptr;
}

CWinApp* CWinApp::Current() { return g_application; }

std::wstring CWinApp::ExecutablePath() const {
  std::vector<wchar_t> buffer(MAX_PATH);
  // A length equal to the buffer size means truncation, so the buffer doubles, 260, 520, 1040 and
  // on, until the name fits.
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(instance_, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

int CWinApp::Run(HINSTANCE instance) {
  instance_ = instance;
  displayName_ = FileNameWithoutFolderAndExtension(ExecutablePath());

  int exitCode = 0;
  if (InitInstance()) {
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    // When the loop ends on WM_QUIT, its wParam is the PostQuitMessage code returned.
    exitCode = static_cast<int>(msg.wParam);
  }
  return exitCode;
}

bool CWinApp::OnCommand(UINT id) {
  if (id == HELP_COMMAND_ID) {
    OnHelp();
    return true;
  }
  return false;
}

void CWinApp::OnHelp() {
  // F1 does nothing without a main window or its window handle.
  if (mainWindow_ == nullptr || mainWindow_->hwnd() == nullptr) return;
  std::wstring helpFile = ExecutablePath();
  const size_t slash = helpFile.find_last_of(L"\\/:");
  helpFile.erase(slash == std::wstring::npos ? 0 : slash + 1);
  helpFile += displayName_ + L".HLP";
  // The result is not examined: the program ships no help file, and a
  // missing viewer must not disturb the dialog.
  ::WinHelpW(mainWindow_->hwnd(), helpFile.c_str(), HELP_CONTEXT,
             HELP_CONTEXT_RESOURCE_BASE + mainWindow_->templateId());
}

void CWinApp::EnableControlContainer() {
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof(classes);
  classes.dwICC = ICC_WIN95_CLASSES;
  ::InitCommonControlsEx(&classes);
}

}  // namespace dialog_layer
