// A static text item of a dialog turned into a web link: link colours that change while the
// pointer is over it and after a successful open, a hand pointer, a tooltip with the address,
// and opening the address through the shell or, failing that, through the program
// registered for ".htm" files.
//
// The link's state lives in a UrlLink that the dialog owns; AttachUrlLink sets the item up
// and routes its messages through the link's own procedure. The dialog hands the link what
// the item sends it (UrlLinkCommand, UrlLinkColors) and offers it the messages of its modal
// loop (RelayToUrlLinkToolTip).
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "win_handle.h"

struct UrlLink {
  HWND item = nullptr;
  // The caption of its failure box: the program's display name.
  std::wstring displayName;
  COLORREF linkColor = RGB(0, 0, 238);
  COLORREF visitedColor = RGB(85, 26, 139);
  COLORREF hoverColor = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  bool hovering = false;
  bool visited = false;
  std::string address;
  dialog_layer::UniqueFont linkFont;
  dialog_layer::UniqueCursor handCursor;
  dialog_layer::UniqueWindow toolTip;

  UrlLink() = default;
  ~UrlLink();
  UrlLink(const UrlLink&) = delete;
  UrlLink& operator=(const UrlLink&) = delete;
};

// Turns dialog item `item` into a link whose address is the item's text. Null when the item
// is not a window.
std::unique_ptr<UrlLink> AttachUrlLink(HWND item, const std::wstring& displayName);

// A WM_COMMAND notification the item sent to its dialog; true when the link handled it.
bool UrlLinkCommand(UrlLink& link, UINT notifyCode);

// The answer to the item's WM_CTLCOLORSTATIC: the link's text colour on a hollow background.
HBRUSH UrlLinkColors(const UrlLink& link, HDC dc);

// The pre-dispatch hook of the dialog's loop: the tooltip sees the item's mouse messages.
void RelayToUrlLinkToolTip(const UrlLink& link, MSG& msg);

// Sets the visited flag and repaints the whole item.
void MarkVisited(UrlLink& link, bool flag);
