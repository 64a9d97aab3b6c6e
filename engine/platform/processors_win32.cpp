#include <algorithm>
#include <thread>

#include "platform/processors.h"

namespace quillet {

// Windows has no count of the threads ready to run; every processor counts as
// idle.
ProcessorCount ProcessorsNow() {
  ProcessorCount count;
  count.processors = std::max(std::thread::hardware_concurrency(), 1u);
  count.idle = count.processors;
  return count;
}

}  // namespace quillet
