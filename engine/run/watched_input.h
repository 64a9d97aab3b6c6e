// A source whose reads a cancel can stop.
//
// The run asks its observer between blocks; a block can take long to come (a
// pipe nobody writes to, a device that never ends a line, a long line copied
// to a scratch file). This source asks too: before each read of a stream,
// when a signal interrupts a read, and after every so many bytes. It passes the run's progress on and repeats
// the last figures when it asks, so the observer sees no step back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quillet/file_system.h"
#include "quillet/run_observer.h"

namespace quillet {

class WatchedInput : public InputFile, public RunObserver {
 public:
  // The bytes read between two questions to the observer.
  static constexpr uint64_t ASK_EVERY = 16u << 20;

  WatchedInput(InputFile& input, RunObserver* observer) : input_(input), observer_(observer) {}

  std::ptrdiff_t Read(char* buffer, size_t size) override;
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override;
  int64_t Size() const override { return input_.Size(); }
  bool CanReadAt() const override { return input_.CanReadAt(); }
  SystemError LastError() const override { return input_.LastError(); }

  bool OnProgress(uint64_t bytesDone, int64_t totalBytes) override;

  // True once the observer asked to stop while a read was waiting or under way.
  bool cancelled() const { return cancelled_; }

 private:
  bool GoOn();
  std::ptrdiff_t Counted(std::ptrdiff_t got);

  InputFile& input_;
  RunObserver* observer_;
  uint64_t done_ = 0;
  int64_t total_ = -1;
  uint64_t sinceAsked_ = 0;
  bool cancelled_ = false;
};

}  // namespace quillet
