/*
 * Formats progress for the dialog and holds the state that a run on a worker thread shares with
 * it. The run calls OnProgress, which stores the counts under the mutex, checks the cancel flag
 * and lets the throttle decide whether notify is called. The window's thread reads counts() and
 * turns them into text with ProgressText, TimeLeftText and ProgressPermille.
 */
#include "run_progress.h"

#include <cmath>
#include <utility>

namespace quillet::ui {
namespace {

// 1,234,567
std::string GroupedDigits(uint64_t value) {
  std::string digits = std::to_string(value);
  // Commas go in from the right: 1234567 becomes 1234,567, then 1,234,567.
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
  if (totalBytes < 0) return text + " 字节";
  text += " / " + GroupedDigits(static_cast<uint64_t>(totalBytes)) + " 字节";
  // A size of zero counts as finished and shows 100%, where ProgressPermille would give 0.
  const int percent = totalBytes == 0 ? 100 : ProgressPermille(bytesDone, totalBytes) / 10;
  return text + " (" + std::to_string(percent) + "%)";
}

std::string TimeLeftText(uint64_t bytesDone, int64_t totalBytes,
                         std::chrono::steady_clock::duration elapsed) {
  if (totalBytes < 0) return {};
  const std::string heading = "剩余时间: ";
  const uint64_t total = static_cast<uint64_t>(totalBytes);
  if (bytesDone >= total) return heading + "约 0 秒";
  if (bytesDone == 0 || elapsed < std::chrono::seconds(1)) return heading + "正在估算…";
  const double elapsedSeconds = std::chrono::duration<double>(elapsed).count();
  // Linear pace: 10 s for 100 of 400 bytes leaves 10 * 300 / 100 = 30 s.
  const double leftSeconds =
      elapsedSeconds * static_cast<double>(total - bytesDone) / static_cast<double>(bytesDone);
  const uint64_t seconds = static_cast<uint64_t>(std::ceil(leftSeconds));
  auto twoDigits = [](uint64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
  };
  if (seconds < 60) return heading + "约 " + std::to_string(seconds) + " 秒";
  if (seconds < 3600) {
    return heading + "约 " + std::to_string(seconds / 60) + " 分 " + twoDigits(seconds % 60) +
           " 秒";
  }
  // Rounded up to whole minutes: 3725 s gives 63 minutes, shown as 1 小时 03 分.
  const uint64_t minutes = (seconds + 59) / 60;
  return heading + "约 " + std::to_string(minutes / 60) + " 小时 " + twoDigits(minutes % 60) +
         " 分";
}

bool ProgressThrottle::Due(TimePoint now) {
  // The first call always passes; after a pass at time t, calls before t + interval are refused.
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
    // The counts are stored before the cancel check, so the window still reads the latest numbers
    // when the run stops.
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
