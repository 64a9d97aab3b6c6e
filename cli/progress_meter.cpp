/*
 * Builds and draws a one-line progress report on standard error. ProgressLine assembles the parts
 * and drops the lowest-ranked ones until the line fits the width. ProgressMeter adds up bytes and
 * started files from worker threads under one mutex. It redraws through DrawIfDue only after the
 * first second, and then at most every 100 ms. Print and the destructor erase the line first, so
 * other output never mixes with it.
 */
#include "progress_meter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "messages.h"

namespace quillet::cli {
namespace {

// Progress shows only for runs that last longer than this, and is redrawn at
// most this often.
constexpr std::chrono::milliseconds QUIET_START{1000};
constexpr std::chrono::milliseconds REDRAW_EVERY{100};

std::string Bytes(double bytes) {
  const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  size_t unit = 0;
  // Divides until the value is under 1024 or the largest unit is reached. 1536 gives "1.5 KiB".
  // Plain bytes show no decimals.
  while (bytes >= 1024 && unit + 1 < sizeof units / sizeof *units) {
    bytes /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
  return text;
}

std::string Duration(double seconds) {
  // Rounds to the nearest second, so 59.6 becomes "1m00s". From an hour up the seconds are
  // dropped: 3725 gives "1h02m".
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

std::string ProgressLine(uint64_t done, int64_t total, double seconds, size_t file, size_t files,
                         const ProgressWords& words, size_t columns, const TextMeasure& measure) {
  // A speed of 0 at the very start keeps the time left out of the line.
  const double speed = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  // The parts in the order shown, each with its rank: the lowest goes first
  // when the line is too wide.
  struct Part {
    std::string text;
    int rank;
  };
  std::vector<Part> parts;
  std::string bytes = Bytes(static_cast<double>(done));
  if (total > 0) bytes += " / " + Bytes(static_cast<double>(total));
  parts.push_back({bytes, 1});
  if (total > 0) {
    parts.push_back({std::to_string(done * 100 / static_cast<uint64_t>(total)) + "%", 4});
  }
  parts.push_back({Bytes(speed) + "/s", 0});
  // The time left is shown only while done has not passed the total, so the unsigned subtraction
  // cannot wrap.
  if (total > 0 && speed > 0 && done <= static_cast<uint64_t>(total)) {
    const std::string left =
        Duration(static_cast<double>(static_cast<uint64_t>(total) - done) / speed);
    parts.push_back({FormatMessage(words.left, {left}), 2});
  }
  if (files > 1) {
    parts.push_back(
        {FormatMessage(words.file, {std::to_string(file), std::to_string(files)}), 3});
  }
  const auto width = [&measure](const std::string& text) {
    return measure ? measure(text) : text.size();
  };
  const auto joined = [&parts] {
    std::string line;
    for (const Part& part : parts) line += (line.empty() ? "" : "  ") + part.text;
    return line;
  };
  std::string line = joined();
  // The line keeps at least one part. Each pass removes the part with the lowest rank: the speed,
  // then the bytes, the time left, the file count, and last the percentage.
  while (columns > 0 && parts.size() > 1 && width(line) > columns) {
    parts.erase(std::min_element(parts.begin(), parts.end(),
                                 [](const Part& a, const Part& b) { return a.rank < b.rank; }));
    line = joined();
  }
  if (columns > 0 && width(line) > columns) line.clear();  // not even one part fits
  return line;
}

// lastDraw_ starts at start_, so the first draw is held back only by QUIET_START.
ProgressMeter::ProgressMeter(ProgressScreen screen, bool show, int64_t total, size_t files)
    : screen_(std::move(screen)), show_(show), total_(total), files_(files), start_(Clock::now()),
      lastDraw_(start_) {}

ProgressMeter::~ProgressMeter() {
  const std::lock_guard<std::mutex> lock(mutex_);
  Clear();
}

// Counted even when nothing is shown. The count is the file number shown in the line.
void ProgressMeter::FileStarted() {
  const std::lock_guard<std::mutex> lock(mutex_);
  ++started_;
}

void ProgressMeter::Advance(uint64_t bytes) {
  // When hidden, the mutex is not taken and done_ is not updated.
  if (!show_) return;
  const std::lock_guard<std::mutex> lock(mutex_);  // taken once per block of a megabyte
  done_ += bytes;
  DrawIfDue(Clock::now());
}

void ProgressMeter::Print(std::string_view text) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // The line is erased first, so the message begins at the first column. The progress returns with
  // the next draw.
  Clear();
  screen_.write(text);
}

void ProgressMeter::DrawIfDue(Clock::time_point now) {
  if (now - start_ < QUIET_START || now - lastDraw_ < REDRAW_EVERY) return;
  lastDraw_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const size_t columns = screen_.columns ? screen_.columns() : 0;
  std::string line = ProgressLine(done_, total_, seconds, started_, files_, screen_.words,
                                  columns > 1 ? columns - 1 : 0, screen_.measure);
  const size_t width = screen_.measure ? screen_.measure(line) : line.size();
  // Spaces over the rest of a longer line before, within the width now.
  const size_t cover = columns > 1 ? std::min(shownWidth_, columns - 1) : shownWidth_;
  if (width < cover) line.append(cover - width, ' ');
  screen_.write("\r" + line);
  shownWidth_ = width;
}

void ProgressMeter::Clear() {
  if (shownWidth_ == 0) return;
  // Carriage return, then spaces, then another carriage return. This blanks the shown columns and
  // leaves the cursor at the start for the next output.
  screen_.write("\r" + std::string(shownWidth_, ' ') + "\r");
  shownWidth_ = 0;
}

}  // namespace quillet::cli
