/*
 * Reads the path and drop point of a shell drop's first file; a scope guard calls DragFinish on
 * every return, so the drop is released on every path.
 */
#include "dropped_file.h"

#include <vector>

namespace dialog_layer {

namespace {

// DragFinish when the scope ends, whatever the reading found.
class DropRelease {
 public:
  explicit DropRelease(HDROP drop) : drop_(drop) {}
  ~DropRelease() { ::DragFinish(drop_); }
  DropRelease(const DropRelease&) = delete;
  DropRelease& operator=(const DropRelease&) = delete;

 private:
  HDROP drop_;
};

// Index that makes DragQueryFileW return the number of dropped files instead of a name.
constexpr UINT FILE_COUNT_QUERY = 0xFFFFFFFF;

}  // namespace

std::optional<DroppedFile> TakeDroppedFile(HDROP drop) {
  const DropRelease release(drop);
  if (::DragQueryFileW(drop, FILE_COUNT_QUERY, nullptr, 0) == 0) return std::nullopt;
  const UINT length = ::DragQueryFileW(drop, 0, nullptr, 0);
  if (length == 0) return std::nullopt;
  // The length excludes the NUL, so the buffer holds one unit more.
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
  const UINT copied = ::DragQueryFileW(drop, 0, buffer.data(), length + 1);
  if (copied == 0) return std::nullopt;
  DroppedFile file;
  file.path.assign(buffer.data(), copied);
  ::DragQueryPoint(drop, &file.point);
  return file;
}

}  // namespace dialog_layer
