// How files run at once share the threads, given the processors there are.
#pragma once

#include <cstddef>

#include "platform/processors.h"
#include "quillet/file_run.h"

namespace quillet {

// With `threads` given (> 0): as many files at once as there are threads, at
// most, and the threads left to each file for its parts. With 0: one thread
// per processor for the files, but a file's parts only on the processors that
// are idle now (at least one part), as parts that wait for a busy processor
// finish later than one run.
ThreadShare ShareThreadsOn(unsigned threads, size_t files, const ProcessorCount& now);

}  // namespace quillet
