#include "background_run.h"

#include <utility>

namespace quillet::ui {

BackgroundRun::BackgroundRun(Job job, std::function<void()> onProgress,
                             std::function<void()> onFinished)
    : progress_(std::move(onProgress)) {
  thread_ = std::thread([this, job = std::move(job), onFinished = std::move(onFinished)] {
    try {
      result_ = job(progress_);
    } catch (...) {
      // Out of memory in the middle of the run: nothing was put in place.
      result_ = RunResult{};
      result_.outcome = RunOutcome::SaveWriteError;
      result_.failedFile = RunFile::Save;
    }
    finished_ = true;
    if (onFinished) onFinished();
  });
}

BackgroundRun::~BackgroundRun() {
  if (thread_.joinable()) {
    RequestCancel();
    thread_.join();
  }
}

RunResult BackgroundRun::Wait() {
  if (thread_.joinable()) thread_.join();
  return result_;
}

}  // namespace quillet::ui
