#include "progress_meter.h"

#include <cstdio>

namespace quillet::cli {
namespace {

// Progress shows only for runs that last longer than this, and is redrawn at
// most this often.
constexpr std::chrono::milliseconds QUIET_START{1000};
constexpr std::chrono::milliseconds REDRAW_EVERY{100};

std::string Bytes(double bytes) {
  const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  size_t unit = 0;
  while (bytes >= 1024 && unit + 1 < sizeof units / sizeof *units) {
    bytes /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
  return text;
}

std::string Duration(double seconds) {
  const auto whole = static_cast<long long>(seconds + 0.5);
  char text[32];
  if (whole < 60) {
    std::snprintf(text, sizeof text, "%llds", whole);
  } else if (whole < 3600) {
    std::snprintf(text, sizeof text, "%lldm%02llds", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lldh%02lldm", whole / 3600, whole / 60 % 60);
  }
  return text;
}

}  // namespace

std::string ProgressLine(uint64_t done, int64_t total, double seconds, size_t file, size_t files) {
  const double speed = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  std::string line = Bytes(static_cast<double>(done));
  if (total > 0) {
    line += " / " + Bytes(static_cast<double>(total));
    line += "  " + std::to_string(done * 100 / static_cast<uint64_t>(total)) + "%";
  }
  line += "  " + Bytes(speed) + "/s";
  if (total > 0 && speed > 0 && done <= static_cast<uint64_t>(total)) {
    line += "  " + Duration(static_cast<double>(static_cast<uint64_t>(total) - done) / speed) +
            " left";
  }
  if (files > 1) line += "  file " + std::to_string(file) + "/" + std::to_string(files);
  return line;
}

ProgressMeter::ProgressMeter(std::function<void(std::string_view)> write, bool show,
                             int64_t total, size_t files)
    : write_(std::move(write)), show_(show), total_(total), files_(files), start_(Clock::now()),
      lastDraw_(start_) {}

ProgressMeter::~ProgressMeter() {
  const std::lock_guard<std::mutex> lock(mutex_);
  Clear();
}

void ProgressMeter::FileStarted() {
  const std::lock_guard<std::mutex> lock(mutex_);
  ++started_;
}

void ProgressMeter::Advance(uint64_t bytes) {
  if (!show_) return;
  const std::lock_guard<std::mutex> lock(mutex_);  // taken once per block of a megabyte
  done_ += bytes;
  DrawIfDue(Clock::now());
}

void ProgressMeter::Print(std::string_view text) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Clear();
  write_(text);
}

void ProgressMeter::DrawIfDue(Clock::time_point now) {
  if (now - start_ < QUIET_START || now - lastDraw_ < REDRAW_EVERY) return;
  lastDraw_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  std::string line = ProgressLine(done_, total_, seconds, started_, files_);
  const size_t width = line.size();
  if (width < shownWidth_) line.append(shownWidth_ - width, ' ');
  write_("\r" + line);
  shownWidth_ = width;
}

void ProgressMeter::Clear() {
  if (shownWidth_ == 0) return;
  write_("\r" + std::string(shownWidth_, ' ') + "\r");
  shownWidth_ = 0;
}

}  // namespace quillet::cli
