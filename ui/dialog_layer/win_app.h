// The application object: one per process, constructed before WinMain runs.
// It starts the program (InitInstance), gives message boxes of the framework
// their caption (the display name) and answers commands that no window
// handled, such as Help.
#pragma once

#include <windows.h>

#include <string>

namespace dialog_layer {

class CDialog;

// Help contexts of dialogs are their template id plus this base.
constexpr DWORD HELP_CONTEXT_RESOURCE_BASE = 0x20000;

class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // The process's application object, or null before it is constructed.
  static CWinApp* Current();

  // Entry from WinMain: InitInstance, then a message loop only if it
  // returned TRUE. Returns the process exit code.
  int Run(HINSTANCE instance);

  HINSTANCE instance() const { return instance_; }

  // The executable's file name without folder and extension.
  const std::wstring& displayName() const { return displayName_; }

  CDialog* mainWindow() const { return mainWindow_; }
  void SetMainWindow(CDialog* window) { mainWindow_ = window; }

  // Commands that the main window passed on; true when handled.
  bool OnCommand(UINT id);

  // Asks the help viewer for the main window's topic in the help file named
  // like the executable. Nothing happens where no viewer answers.
  void OnHelp();

 protected:
  virtual BOOL InitInstance() = 0;

  // Registers the common control classes (tooltips and the like) so that
  // dialogs and controls can create them.
  void EnableControlContainer();

 private:
  std::wstring ExecutablePath() const;

  HINSTANCE instance_ = nullptr;
  std::wstring displayName_;
  CDialog* mainWindow_ = nullptr;
};

}  // namespace dialog_layer
