// How many processors the system has, and how many of them no other program
// keeps busy right now.
#pragma once

namespace quillet {

struct ProcessorCount {
  unsigned processors = 1;  // at least 1
  unsigned idle = 1;        // at most processors; 0 when every one is busy
};

ProcessorCount ProcessorsNow();

// The idle processors, given the processors and the threads that are ready to
// run now besides the one asking (the others' work, and this program's own).
unsigned IdleProcessors(unsigned processors, unsigned othersRunnable);

}  // namespace quillet
