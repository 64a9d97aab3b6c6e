// A run's progress as the dialog shows it: when its window shows, how often
// it is told, what it says, and the observer a run on a worker thread reports to.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "quillet/run_observer.h"

namespace quillet::ui {

// A run that lasts longer than this gets a progress window.
constexpr std::chrono::milliseconds PROGRESS_WINDOW_DELAY{300};
// The least time between two reports to the progress window.
constexpr std::chrono::milliseconds PROGRESS_REPORT_INTERVAL{50};
// The progress bar's positions: per mille of the file, so any file size fits.
constexpr int PROGRESS_BAR_RANGE = 1000;

// How far the run is, 0 to PROGRESS_BAR_RANGE; 0 while the size is unknown
// (negative) or zero.
int ProgressPermille(uint64_t bytesDone, int64_t totalBytes);

// The progress window's text (UTF-8): "已处理 1,048,576 / 314,572,800 字节 (0%)",
// or without the size and the percentage when the size is unknown.
std::string ProgressText(uint64_t bytesDone, int64_t totalBytes);

// A run's time left as the progress window shows it (UTF-8), from the pace so far:
// "剩余时间: 约 12 秒", "约 2 分 05 秒", "约 1 小时 02 分", rounded up. Before a second has
// passed or a byte is done, "剩余时间: 正在估算…"; empty when the size is unknown.
std::string TimeLeftText(uint64_t bytesDone, int64_t totalBytes,
                         std::chrono::steady_clock::duration elapsed);

// Lets a report through when none has passed yet or at least `interval` has
// gone by since the last one that passed.
class ProgressThrottle {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  explicit ProgressThrottle(std::chrono::steady_clock::duration interval = PROGRESS_REPORT_INTERVAL)
      : interval_(interval) {}
  bool Due(TimePoint now);

 private:
  std::chrono::steady_clock::duration interval_;
  TimePoint last_{};
  bool reported_ = false;
};

// The observer of a run on a worker thread. It keeps the latest counts for
// the window's thread to read, calls `notify` on the run's thread when the
// throttle lets a report through, and stops the run at its next block once
// a cancel was asked for.
class RunProgress : public RunObserver {
 public:
  using Clock = std::function<ProgressThrottle::TimePoint()>;
  explicit RunProgress(std::function<void()> notify, Clock clock = std::chrono::steady_clock::now);

  bool OnProgress(uint64_t bytesDone, int64_t totalBytes) override;

  // From any thread.
  void RequestCancel() { cancelRequested_ = true; }
  bool cancelRequested() const { return cancelRequested_; }

  struct Counts {
    uint64_t bytesDone = 0;
    int64_t totalBytes = -1;
  };
  Counts counts() const;

 private:
  std::function<void()> notify_;
  Clock clock_;
  ProgressThrottle throttle_;
  std::atomic<bool> cancelRequested_{false};
  mutable std::mutex mutex_;
  Counts counts_;
};

}  // namespace quillet::ui
