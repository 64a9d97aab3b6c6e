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

// The words of the progress line in the user's language ("%s" the time,
// "%d" the file's number and the count).
struct ProgressWords {
  std::string left = "%s left";
  std::string file = "file %d/%d";
};

// How many columns a text takes on the terminal.
using TextMeasure = std::function<size_t(std::string_view)>;

// "12.0 MiB / 128.0 MiB  9%  48.0 MiB/s  2s left  file 2/8"; without a
// total (a stream), the bytes done and the speed. `files` 1 leaves out the
// file count. Within `columns` (0: any width), as `measure` counts them:
// the speed goes first, then the bytes, the time left and the file count;
// empty when not even the last part left fits.
std::string ProgressLine(uint64_t done, int64_t total, double seconds, size_t file, size_t files,
                         const ProgressWords& words = {}, size_t columns = 0,
                         const TextMeasure& measure = nullptr);

// Where the progress shows: standard error and its terminal.
struct ProgressScreen {
  std::function<void(std::string_view)> write;
  std::function<size_t()> columns;  // the terminal's width now; 0 when unknown
  TextMeasure measure;
  ProgressWords words;
};

class ProgressMeter {
 public:
  using Clock = std::chrono::steady_clock;

  // With `show` false (standard error is not a terminal, or the run is
  // quiet) no progress is drawn at all. `total` -1 when unknown. The line
  // stays one column short of the terminal's width, where terminals wrap.
  ProgressMeter(ProgressScreen screen, bool show, int64_t total, size_t files);
  ~ProgressMeter();

  // Called from any thread.
  void FileStarted();
  void Advance(uint64_t bytes);
  // Writes a message, on a line of its own below any progress.
  void Print(std::string_view text);

 private:
  void DrawIfDue(Clock::time_point now);
  void Clear();

  ProgressScreen screen_;
  bool show_;
  int64_t total_;
  size_t files_;
  Clock::time_point start_;
  Clock::time_point lastDraw_;
  std::mutex mutex_;
  uint64_t done_ = 0;
  size_t started_ = 0;
  size_t shownWidth_ = 0;  // the columns of the progress line on screen, 0 when none
};

}  // namespace quillet::cli
