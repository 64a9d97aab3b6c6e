// Files dropped on a window that accepts them (DragAcceptFiles, WM_DROPFILES).
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>

namespace dialog_layer {

struct DroppedFile {
  std::wstring path;  // the first file of the drop
  POINT point{};      // where it was dropped, in the client coordinates of the receiving window
};

// Reads the first file of `drop` and releases the drop (DragFinish) in any case. nullopt when
// the drop holds no file or cannot be read.
std::optional<DroppedFile> TakeDroppedFile(HDROP drop);

}  // namespace dialog_layer
