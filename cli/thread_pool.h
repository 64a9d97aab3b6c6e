// Runs independent tasks on a few threads.
#pragma once

#include <cstddef>
#include <functional>

namespace quillet::cli {

// Calls `task(k)` once for each k below `count`, on up to `threads` threads
// (the calling thread among them), taking the tasks in order; returns when
// all are done. `task` must not throw.
void RunTasks(size_t count, unsigned threads, const std::function<void(size_t)>& task);

}  // namespace quillet::cli
