#include "run/run_in_parts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace quillet {
namespace {

// How far past an even share the line end that starts a part is looked for.
constexpr size_t LINE_END_WINDOW = 64 * 1024;

// The bytes [begin, end) of a file read by position, as a file of their own.
class InputPart : public InputFile {
 public:
  InputPart(InputFile& file, uint64_t begin, uint64_t end) : file_(file), begin_(begin), end_(end) {}
  std::ptrdiff_t Read(char* buffer, size_t size) override {
    const std::ptrdiff_t got = ReadAt(position_, buffer, size);
    if (got > 0) position_ += static_cast<uint64_t>(got);
    return got;
  }
  int64_t Size() const override { return static_cast<int64_t>(end_ - begin_); }
  SystemError LastError() const override { return error_; }
  bool CanReadAt() const override { return true; }
  std::ptrdiff_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
    if (offset >= end_ - begin_) return 0;
    const std::ptrdiff_t got =
        file_.ReadAt(begin_ + offset, buffer, std::min<uint64_t>(size, end_ - begin_ - offset));
    if (got < 0) error_ = file_.LastError();
    return got;
  }

 private:
  InputFile& file_;
  const uint64_t begin_;
  const uint64_t end_;
  uint64_t position_ = 0;
  SystemError error_ = 0;
};

// The first part's output: the file itself, closed only once every part is in.
class UnclosedOutput : public OutputFile {
 public:
  explicit UnclosedOutput(OutputFile& target) : target_(target) {}
  bool Write(const char* data, size_t size) override { return target_.Write(data, size); }
  bool Close() override { return true; }
  SystemError LastError() const override { return target_.LastError(); }

 private:
  OutputFile& target_;
};

// A later part's output: held until the parts before it are written, in
// memory up to one limit, then in a scratch file up to another, then its
// thread waits; once released, what it holds and all that follows go to the
// file. Abandoned (an earlier part failed or ended the data), it takes nothing.
class HeldOutput : public OutputFile {
 public:
  HeldOutput(OutputFile& target, const RunParts& parts, FileSystem& scratchFiles)
      : target_(target), limit_(parts.heldBytes), spillLimit_(parts.spilledBytes),
        scratchFiles_(scratchFiles) {}

  bool Write(const char* data, size_t size) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (state_ == State::Held && !spilling_ && held_.size() + size <= limit_) {
      held_.append(data, size);
      return true;
    }
    if (state_ == State::Held && Spill(data, size)) return true;
    changed_.wait(lock, [this] { return state_ != State::Held; });
    if (state_ == State::Abandoned) return false;
    lock.unlock();
    return Pass() && WriteTarget(data, size);
  }
  bool Close() override {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return state_ != State::Held; });
    if (state_ == State::Abandoned) return false;
    lock.unlock();
    return Pass();
  }
  SystemError LastError() const override { return error_; }

  void Release() { Decide(State::Released); }
  void Abandon() { Decide(State::Abandoned); }

 private:
  enum class State { Held, Released, Abandoned };

  void Decide(State state) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      state_ = state;
    }
    changed_.notify_all();
  }
  // Keeps what no longer fits in memory in the scratch file while there is
  // room; once bytes went there, all later held bytes do, to keep the order.
  bool Spill(const char* data, size_t size) {
    if (spillFailed_ || spillLimit_ - spilled_ < size) return false;
    if (scratch_ == nullptr) {
      SystemError error = 0;
      scratch_ = scratchFiles_.CreateScratch(error);
      if (scratch_ == nullptr) {
        spillFailed_ = true;
        return false;
      }
    }
    if (!scratch_->Append(data, size)) {
      spillFailed_ = true;  // what was spilled before is still there to pass on
      return false;
    }
    spilling_ = true;
    spilled_ += size;
    return true;
  }
  // Once released, only the part's own thread comes here.
  bool Pass() {
    const bool written = held_.empty() || WriteTarget(held_.data(), held_.size());
    std::string().swap(held_);
    if (!written || spilled_ == 0) return written;
    std::string chunk(1024 * 1024, '\0');
    for (uint64_t at = 0; at < spilled_;) {
      const std::ptrdiff_t got =
          scratch_->ReadAt(at, &chunk[0], std::min<uint64_t>(chunk.size(), spilled_ - at));
      if (got <= 0) {
        error_ = got < 0 ? scratch_->LastError() : 0;
        return false;
      }
      if (!WriteTarget(chunk.data(), static_cast<size_t>(got))) return false;
      at += static_cast<uint64_t>(got);
    }
    spilled_ = 0;
    scratch_.reset();
    return true;
  }
  bool WriteTarget(const char* data, size_t size) {
    if (target_.Write(data, size)) return true;
    error_ = target_.LastError();
    return false;
  }

  OutputFile& target_;
  const size_t limit_;
  const uint64_t spillLimit_;
  FileSystem& scratchFiles_;
  std::unique_ptr<ScratchFile> scratch_;
  uint64_t spilled_ = 0;
  bool spilling_ = false;
  bool spillFailed_ = false;
  std::string held_;
  SystemError error_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::Held;
};

// The parts' progress, told to the caller's observer on the calling thread
// only, summed over the parts; a cancel reaches every part at its next block.
class PartProgress {
 public:
  PartProgress(RunObserver* observer, size_t parts, int64_t total)
      : observer_(observer), total_(total), done_(parts), finished_(parts) {
    for (size_t k = 0; k < parts; ++k) observers_.push_back(std::make_unique<Part>(*this, k));
  }

  RunObserver* ForPart(size_t k) { return observers_[k].get(); }
  void Cancel() { cancelled_ = true; }

  void Finished(size_t k) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_[k] = true;
    }
    changed_.notify_all();
  }
  // Waits for part k to end, telling the observer of the others meanwhile.
  void WaitFor(size_t k) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!changed_.wait_for(lock, std::chrono::milliseconds(100), [&] { return finished_[k]; })) {
      lock.unlock();
      Report();
      lock.lock();
    }
  }

 private:
  class Part : public RunObserver {
   public:
    Part(PartProgress& owner, size_t k) : owner_(owner), k_(k) {}
    bool OnProgress(uint64_t bytesDone, int64_t) override {
      owner_.done_[k_] = bytesDone;
      return k_ == 0 ? owner_.Report() : !owner_.cancelled_;
    }

   private:
    PartProgress& owner_;
    size_t k_;
  };

  bool Report() {
    if (observer_ != nullptr && !cancelled_) {
      uint64_t sum = 0;
      for (const std::atomic<uint64_t>& bytes : done_) sum += bytes;
      if (!observer_->OnProgress(sum, total_)) cancelled_ = true;
    }
    return !cancelled_;
  }

  RunObserver* observer_;
  int64_t total_;
  std::vector<std::atomic<uint64_t>> done_;
  std::vector<std::unique_ptr<Part>> observers_;
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> finished_;  // guarded by mutex_
};

bool EndsCleanly(const RunResult& result) { return result.succeeded() && result.ctrlZOffset < 0; }

// Adds a later part's result, of the bytes [start, end) of `size`, to the run's so far.
void AddPart(RunResult& total, const RunResult& part, uint64_t start, uint64_t end, uint64_t size) {
  total.linesWritten += part.linesWritten;
  total.bytesRead += part.bytesRead;
  total.bytesWritten += part.bytesWritten;
  if (!part.succeeded()) {
    total.outcome = part.outcome;
    total.systemError = part.systemError;
    total.failedFile = part.failedFile;
    total.undecodableOffset = start + part.undecodableOffset;
    total.unencodableLine = part.unencodableLine;
  }
  if (part.ctrlZOffset >= 0) {
    total.ctrlZOffset = static_cast<int64_t>(start) + part.ctrlZOffset;
    total.bytesAfterCtrlZ = part.bytesAfterCtrlZ + (size - end);
  }
  if (part.longLineOffset >= 0) {
    total.longLineOffset = static_cast<int64_t>(start) + part.longLineOffset;
    total.longLineBytes = part.longLineBytes;
  }
}

}  // namespace

std::vector<uint64_t> PartStarts(InputFile& input, const RunParts& parts, std::string_view lineEnd) {
  const int64_t size = input.Size();
  if (!input.CanReadAt() || size <= 0 || parts.threads < 2 || parts.minPartBytes == 0) return {};
  const uint64_t bytes = static_cast<uint64_t>(size);
  const uint64_t count = std::min<uint64_t>(parts.threads, bytes / parts.minPartBytes);
  if (count < 2) return {};
  std::vector<uint64_t> starts = {0};
  std::string window(LINE_END_WINDOW, '\0');
  for (uint64_t k = 1; k < count; ++k) {
    const uint64_t share = bytes / count * k / lineEnd.size() * lineEnd.size();
    size_t got = 0;
    while (got < window.size()) {
      const std::ptrdiff_t n = input.ReadAt(share + got, &window[got], window.size() - got);
      if (n < 0) return {};
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    size_t end = window.find(lineEnd);
    while (end != std::string::npos && end % lineEnd.size() != 0) end = window.find(lineEnd, end + 1);
    if (end == std::string::npos || end + lineEnd.size() > got) return {};
    const uint64_t start = share + end + lineEnd.size();
    if (start < bytes && start > starts.back()) starts.push_back(start);
  }
  if (starts.size() < 2) return {};
  return starts;
}

RunResult RunInParts(InputFile& input, OutputFile& output, const std::vector<uint64_t>& starts,
                     RunObserver* observer, const RunParts& parts, FileSystem& scratchFiles,
                     const WholeRun& run) {
  if (starts.size() < 2) return run(input, output, observer);
  const uint64_t size = static_cast<uint64_t>(input.Size());
  const size_t count = starts.size();
  std::vector<std::unique_ptr<InputPart>> inputs;
  std::vector<std::unique_ptr<HeldOutput>> held;
  // The output held in memory is bounded in all, not per part, so that more
  // threads do not take more of it.
  RunParts each = parts;
  each.heldBytes = parts.heldBytes / (count - 1);
  for (size_t k = 0; k < count; ++k) {
    inputs.push_back(std::make_unique<InputPart>(input, starts[k], k + 1 < count ? starts[k + 1] : size));
    held.push_back(k == 0 ? nullptr : std::make_unique<HeldOutput>(output, each, scratchFiles));
  }
  PartProgress progress(observer, count, static_cast<int64_t>(size));
  std::vector<RunResult> results(count);
  std::vector<std::thread> threads;
  try {
    for (size_t k = 1; k < count; ++k) {
      threads.emplace_back([&, k] {
        results[k] = run(*inputs[k], *held[k], progress.ForPart(k));
        progress.Finished(k);
      });
    }
  } catch (const std::system_error&) {
    // No thread to be had: the parts started are let go, and the file is run whole.
    progress.Cancel();
    for (size_t k = 1; k < count; ++k) held[k]->Abandon();
    for (std::thread& thread : threads) thread.join();
    return run(input, output, observer);
  }

  UnclosedOutput first(output);
  RunResult total = run(*inputs[0], first, progress.ForPart(0));
  if (total.ctrlZOffset >= 0) total.bytesAfterCtrlZ += size - starts[1];
  bool going = EndsCleanly(total);
  for (size_t k = 1; k < count; ++k) {
    if (going) {
      held[k]->Release();
    } else {
      progress.Cancel();
      held[k]->Abandon();
    }
    progress.WaitFor(k);
    threads[k - 1].join();
    if (!going) continue;
    AddPart(total, results[k], starts[k], k + 1 < count ? starts[k + 1] : size, size);
    going = EndsCleanly(results[k]);
  }
  const bool closed = output.Close();
  if (!closed && (total.succeeded() || total.outcome == RunOutcome::Cancelled)) {
    total.outcome = RunOutcome::SaveWriteError;
    total.failedFile = RunFile::Save;
    total.systemError = output.LastError();
  }
  return total;
}

}  // namespace quillet
