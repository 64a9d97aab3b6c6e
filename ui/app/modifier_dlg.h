// The main dialog: the two paths, the five line options and the commands
// that browse for files, run a modification and open the About box.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "background_run.h"
#include "quillet/code_page.h"
#include "dialog.h"
#include "modify_settings.h"
#include "pixel_rect.h"
#include "quillet/run_result.h"

class CProgressDlg;

class CModifierDlg : public dialog_layer::CDialog {
 public:
  explicit CModifierDlg(HWND parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(dialog_layer::CDataExchange& dx) override;
  void OnOK() override;
  void OnCancel() override;
  bool OnCommand(UINT id, UINT notifyCode) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  bool OnSysCommand(WPARAM command);
  bool OnPaint();
  HCURSOR OnQueryDragIcon() const;
  void OnDropFiles(HDROP drop);

  void OnBrowseSource();
  void OnBrowseSave();
  void OnFilterCheck();
  void OnReplaceCheck();
  void OnAddCheck();
  void OnDeleteCheck();
  void OnKeepCheck();
  void ShowAboutBox();

  // Runs the stored settings on a worker thread while this window goes on
  // painting and answering; past a moment, a progress window with a Cancel
  // button shows. Returns when the run has ended.
  quillet::RunResult RunInBackground();
  // Answers this thread's messages until the run has finished or `limit` has
  // passed; the user's input meanwhile is dropped.
  void AnswerMessagesWhileRunning(const quillet::ui::BackgroundRun& run,
                                  std::chrono::milliseconds limit);
  void OnRunProgress();
  void OnRunFinished();

  void AddAboutItemToSystemMenu();
  // A control's rectangle in the dialog's client coordinates.
  quillet::ui::PixelRect FieldRect(int fieldId) const;
  // Collects, then enables the option's fields when its box is ticked.
  void UpdateOptionFields(int checkBoxId, int firstFieldId, int secondFieldId);

  quillet::ModifySettings settings_;
  quillet::CodePage codePage_;
  HICON icon_;  // shared resource icon, never destroyed
  // While a run lasts: no command, no closing, no second run.
  bool running_ = false;
  CProgressDlg* progress_ = nullptr;  // while the progress window is open
};
