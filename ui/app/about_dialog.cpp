/*
 * Shows the modal about box. ShowAboutDialog keeps an AboutDialog on its stack and passes its
 * address to RunModalDialog. AboutDialogProc gets it back through dialog_layer::DialogData and
 * returns FALSE whenever none is available. At WM_INITDIALOG the link control is attached as a
 * UrlLink, whose commands and colors then go to the UrlLink helpers, and OK or Cancel end the
 * dialog. Before dispatch, the pre-translate hook forwards the help key to the help window and
 * relays messages to the link's tool tip.
 */
#include "about_dialog.h"

#include <memory>

#include "modal_dialog.h"
#include "resource.h"
#include "standard_ids.h"
#include "url_link.h"

namespace {

struct AboutDialog {
  const dialog_layer::AppContext& context;
  // This is empty until WM_INITDIALOG, so every use checks it first.
  std::unique_ptr<UrlLink> link;
};

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* data = dialog_layer::DialogData<AboutDialog>(dialog, message, lParam);
  if (data == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      data->link = AttachUrlLink(::GetDlgItem(dialog, IDC_ABOUT_LINK), data->context.displayName);
      dialog_layer::CenterDialog(dialog);
      return TRUE;
    case WM_COMMAND: {
      const UINT id = LOWORD(wParam);
      // Only notifications from the link's own control go to UrlLinkCommand; if it does not handle
      // them, the OK and Cancel check still runs.
      if (data->link && reinterpret_cast<HWND>(lParam) == data->link->item) {
        if (UrlLinkCommand(*data->link, HIWORD(wParam))) return TRUE;
      }
      if (id == IDOK || id == IDCANCEL) {
        dialog_layer::EndModalDialog(dialog, id);
        return TRUE;
      }
      return FALSE;
    }
    case WM_CTLCOLORSTATIC:
      if (data->link && reinterpret_cast<HWND>(lParam) == data->link->item) {
        // WM_CTLCOLORSTATIC expects the brush handle returned as INT_PTR.
        return reinterpret_cast<INT_PTR>(UrlLinkColors(*data->link, reinterpret_cast<HDC>(wParam)));
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void ShowAboutDialog(const dialog_layer::AppContext& context, HWND owner, HWND helpWindow) {
  // The data lives for the whole modal loop, so the pointer in request.data and the lambda's
  // reference both stay valid.
  AboutDialog data{context, nullptr};
  dialog_layer::ModalDialogRequest request;
  request.instance = context.instance;
  request.templateId = IDD_ABOUTBOX;
  request.owner = owner;
  request.procedure = &AboutDialogProc;
  request.data = &data;
  request.preTranslate = [&data, helpWindow](MSG& msg) {
    if (dialog_layer::IsHelpKey(msg)) {
      ::SendMessageW(helpWindow, WM_COMMAND, MAKEWPARAM(dialog_layer::HELP_COMMAND_ID, 0), 0);
      return true;
    }
    // Returning false afterwards lets the message be dispatched normally once the tool tip has
    // seen it.
    if (data.link) RelayToUrlLinkToolTip(*data.link, msg);
    return false;
  };
  dialog_layer::RunModalDialog(request);
}
