// A run on a worker thread of its own, so the window that started it goes on
// painting and answering. The thread is always joined: by Wait, or by the
// destructor, which asks the run to cancel first.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "run_progress.h"
#include "quillet/run_result.h"

namespace quillet::ui {

class BackgroundRun {
 public:
  using Job = std::function<RunResult(RunObserver& observer)>;

  // Starts `job` on a new thread with a RunProgress as its observer.
  // `onProgress` is the progress's notify; `onFinished` is called once, on
  // the worker thread, after the result is ready. Both must only post.
  BackgroundRun(Job job, std::function<void()> onProgress, std::function<void()> onFinished);
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  bool finished() const { return finished_; }
  RunProgress& progress() { return progress_; }
  void RequestCancel() { progress_.RequestCancel(); }

  // Waits for the run to end and returns its result.
  RunResult Wait();

 private:
  RunProgress progress_;
  RunResult result_;
  std::atomic<bool> finished_{false};
  std::thread thread_;  // last: started once everything it uses exists
};

}  // namespace quillet::ui
