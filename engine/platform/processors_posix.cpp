#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/processors.h"

namespace quillet {
namespace {

// The threads ready to run, this one included: the field before the slash in
// /proc/loadavg's fourth column ("0.52 0.31 0.12 3/412 9876"). 0 when unknown.
unsigned RunnableThreads() {
  const int fd = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[128];
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) return 0;
  text[got] = '\0';
  unsigned runnable = 0;
  unsigned total = 0;
  if (std::sscanf(text, "%*s %*s %*s %u/%u", &runnable, &total) != 2) return 0;
  return runnable;
}

}  // namespace

ProcessorCount ProcessorsNow() {
  ProcessorCount count;
  count.processors = std::max(std::thread::hardware_concurrency(), 1u);
  const unsigned runnable = RunnableThreads();
  count.idle = IdleProcessors(count.processors, runnable > 0 ? runnable - 1 : 0);
  return count;
}

}  // namespace quillet
