#include "run_progress.h"

#include <utility>

namespace quillet::ui {
namespace {

// 1,234,567
std::string GroupedDigits(uint64_t value) {
  std::string digits = std::to_string(value);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

}  // namespace

int ProgressPermille(uint64_t bytesDone, int64_t totalBytes) {
  if (totalBytes <= 0) return 0;
  uint64_t total = static_cast<uint64_t>(totalBytes);
  if (bytesDone >= total) return PROGRESS_BAR_RANGE;
  // Both scaled down alike, so that bytesDone * 1000 stays in range.
  while (total > (uint64_t{1} << 40)) {
    total >>= 1;
    bytesDone >>= 1;
  }
  return static_cast<int>(bytesDone * PROGRESS_BAR_RANGE / total);
}

std::string ProgressText(uint64_t bytesDone, int64_t totalBytes) {
  std::string text = "已处理 " + GroupedDigits(bytesDone);
  if (totalBytes >= 0) text += " / " + GroupedDigits(static_cast<uint64_t>(totalBytes));
  return text + " 字节";
}

bool ProgressThrottle::Due(TimePoint now) {
  if (reported_ && now - last_ < interval_) return false;
  reported_ = true;
  last_ = now;
  return true;
}

RunProgress::RunProgress(std::function<void()> notify, Clock clock)
    : notify_(std::move(notify)), clock_(std::move(clock)) {}

bool RunProgress::OnProgress(uint64_t bytesDone, int64_t totalBytes) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    counts_ = {bytesDone, totalBytes};
  }
  if (cancelRequested_) return false;
  if (notify_ && throttle_.Due(clock_())) notify_();
  return true;
}

RunProgress::Counts RunProgress::counts() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return counts_;
}

}  // namespace quillet::ui
