// The progress of the runs on standard error, redrawn in place, and the
// messages written there while it shows.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace quillet::cli {

// "12.0 MiB / 128.0 MiB  9%  48.0 MiB/s  2s left  file 2/8"; without a
// total (a stream), the bytes done and the speed. `files` 1 leaves out the
// file count.
std::string ProgressLine(uint64_t done, int64_t total, double seconds, size_t file, size_t files);

class ProgressMeter {
 public:
  using Clock = std::chrono::steady_clock;

  // `write` puts text on standard error. With `show` false (standard error
  // is not a terminal) no progress is drawn at all. `total` -1 when unknown.
  ProgressMeter(std::function<void(std::string_view)> write, bool show, int64_t total,
                size_t files);
  ~ProgressMeter();

  // Called from any thread.
  void FileStarted();
  void Advance(uint64_t bytes);
  // Writes a message, on a line of its own below any progress.
  void Print(std::string_view text);

 private:
  void DrawIfDue(Clock::time_point now);
  void Clear();

  std::function<void(std::string_view)> write_;
  bool show_;
  int64_t total_;
  size_t files_;
  Clock::time_point start_;
  Clock::time_point lastDraw_;
  std::mutex mutex_;
  uint64_t done_ = 0;
  size_t started_ = 0;
  size_t shownWidth_ = 0;  // the length of the progress line on screen, 0 when none
};

}  // namespace quillet::cli
