// The output file written on a thread of its own, over the fault-injecting
// file layer: the bytes reach the file in order, in blocks that start at
// multiples of the block size, and every fault ends as it does with the
// wrapped file alone.
#include "threaded_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "faulty_file_system.h"
#include "forwarding_file_system.h"
#include "temp_dir.h"

namespace quillet::testing {
namespace {

// Save files written in place, so that what a failed write left is there to
// compare; everything else as the native file layer does it.
class InPlaceFiles : public ForwardingFileSystem {
 public:
  OpenedSave OpenForSaving(const std::string& path) override {
    OpenedSave opened;
    opened.file = std::make_unique<InPlaceFile>(std::fopen(path.c_str(), "wb"));
    return opened;
  }

 private:
  class InPlaceFile : public SaveFile {
   public:
    explicit InPlaceFile(std::FILE* file) : file_(file) {}
    ~InPlaceFile() override { Close(); }
    bool Write(const char* data, size_t size) override {
      return std::fwrite(data, 1, size, file_) == size && std::fflush(file_) == 0;
    }
    bool Truncate() override { return true; }
    bool Close() override {
      if (file_ == nullptr) return true;
      const bool closed = std::fclose(file_) == 0;
      file_ = nullptr;
      return closed;
    }
    bool Commit() override { return true; }

   private:
    std::FILE* file_;
  };
};

constexpr size_t BLOCK = 4096;
constexpr size_t BLOCK_COUNT = 3;

// Pieces from 1 byte to more than two blocks long, so that writes begin and
// end anywhere in a block; together many times the ring.
std::vector<std::string> MakePieces() {
  std::vector<std::string> pieces;
  for (size_t k = 0; k < 60; ++k) {
    const size_t size = k % 3 == 0 ? 1 + k : k * 157 % (2 * BLOCK + 300) + 1;
    std::string piece;
    for (size_t i = 0; i < size; ++i) piece += static_cast<char>('!' + (k * 31 + i) % 90);
    pieces.push_back(piece);
  }
  return pieces;
}

std::string Joined(const std::vector<std::string>& pieces) {
  std::string all;
  for (const std::string& piece : pieces) all += piece;
  return all;
}

// What a caller sees of an output file it writes all pieces to, then closes.
struct Outcome {
  std::string bytes;        // what the file holds afterwards
  bool failed = false;      // some Write or the Close returned false
  bool stayedFailed = true; // after the first refused Write, all others were refused, and Close
};

Outcome WriteAll(std::unique_ptr<OutputFile> file, const std::vector<std::string>& pieces,
                 const std::string& path) {
  Outcome outcome;
  bool refused = false;
  for (const std::string& piece : pieces) {
    const bool written = file->Write(piece.data(), piece.size());
    if (refused && written) outcome.stayedFailed = false;
    refused = refused || !written;
  }
  const bool closed = file->Close();
  if (refused && closed) outcome.stayedFailed = false;
  outcome.failed = refused || !closed;
  file.reset();
  outcome.bytes = ReadBytes(path);
  return outcome;
}

class ThreadedOutput : public ::testing::Test {
 protected:
  Outcome Run(const Faults& faults, bool threaded) { return Run(faults, threaded, pieces); }
  Outcome Run(const Faults& faults, bool threaded, const std::vector<std::string>& written) {
    InPlaceFiles inPlace;
    FaultyFileSystem files(faults, inPlace);
    std::unique_ptr<OutputFile> file = files.OpenForSaving(path).file;
    EXPECT_NE(file, nullptr);
    if (threaded) file = std::make_unique<ThreadedOutputFile>(std::move(file), BLOCK, BLOCK_COUNT);
    return WriteAll(std::move(file), written, path);
  }

  TempDir dir;
  const std::string path = dir.File("save.txt");
  const std::vector<std::string> pieces = MakePieces();
  const std::string all = Joined(pieces);
};

TEST_F(ThreadedOutput, AWriteFaultAtAnyByteEndsAsWithoutTheThread) {
  ASSERT_GT(all.size(), 5 * BLOCK * BLOCK_COUNT);
  std::vector<std::optional<uint64_t>> faultsAt = {std::nullopt, 0, 1, BLOCK - 1, BLOCK, BLOCK + 1,
                                                   BLOCK * BLOCK_COUNT, 7 * BLOCK + 17,
                                                   all.size() - 1, all.size()};
  for (const std::optional<uint64_t>& after : faultsAt) {
    SCOPED_TRACE(after ? "write fault after " + std::to_string(*after) + " bytes" : "no fault");
    Faults faults;
    faults.writeErrorAfter = after;
    const Outcome plain = Run(faults, false);
    const Outcome threaded = Run(faults, true);
    EXPECT_EQ(threaded.bytes, plain.bytes);
    EXPECT_EQ(threaded.bytes, all.substr(0, after.value_or(all.size())));
    EXPECT_EQ(threaded.failed, plain.failed);
    EXPECT_EQ(threaded.failed, after.has_value() && *after < all.size());
    EXPECT_TRUE(threaded.stayedFailed);
  }
}

// Less than a block never starts the worker: Close writes it, with the same
// outcome for every fault.
TEST_F(ThreadedOutput, AnOutputShorterThanABlockEndsAsWithoutTheThread) {
  const std::vector<std::string> shortPieces = {"ab", std::string(BLOCK - 10, 'x'), "cd"};
  const std::string shortAll = Joined(shortPieces);
  ASSERT_LT(shortAll.size(), BLOCK);
  const struct {
    const char* name;
    std::optional<uint64_t> writeErrorAfter;
    bool closeFails;
  } cases[] = {{"no fault", std::nullopt, false},
               {"write fault at once", 0, false},
               {"write fault inside", 100, false},
               {"close fails", std::nullopt, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Faults faults;
    faults.writeErrorAfter = c.writeErrorAfter;
    faults.closeFails = c.closeFails;
    const Outcome plain = Run(faults, false, shortPieces);
    const Outcome threaded = Run(faults, true, shortPieces);
    EXPECT_EQ(threaded.bytes, plain.bytes);
    EXPECT_EQ(threaded.bytes, shortAll.substr(0, c.writeErrorAfter.value_or(shortAll.size())));
    EXPECT_EQ(threaded.failed, plain.failed);
    EXPECT_EQ(threaded.failed, c.writeErrorAfter.has_value() || c.closeFails);
  }
}

TEST_F(ThreadedOutput, ACloseFailureIsReportedAfterEveryByteIsWritten) {
  Faults faults;
  faults.closeFails = true;
  const Outcome threaded = Run(faults, true);
  EXPECT_TRUE(threaded.failed);
  EXPECT_EQ(threaded.bytes, all);
}

// An in-memory file that takes its time over each write and notes where each
// one started.
class SlowRecordingFile : public OutputFile {
 public:
  SlowRecordingFile(std::string& sink, std::vector<size_t>& starts) : sink_(sink), starts_(starts) {}
  bool Write(const char* data, size_t size) override {
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    starts_.push_back(sink_.size());
    sink_.append(data, size);
    return true;
  }
  bool Close() override { return true; }

 private:
  std::string& sink_;
  std::vector<size_t>& starts_;
};

TEST_F(ThreadedOutput, BlocksGoOutInOrderFromMultiplesOfTheBlockSize) {
  std::string sink;
  std::vector<size_t> starts;
  ThreadedOutputFile file(std::make_unique<SlowRecordingFile>(sink, starts), BLOCK, BLOCK_COUNT);
  for (const std::string& piece : pieces) ASSERT_TRUE(file.Write(piece.data(), piece.size()));
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(sink, all);
  ASSERT_EQ(starts.size(), (all.size() + BLOCK - 1) / BLOCK);
  for (size_t k = 0; k < starts.size(); ++k) EXPECT_EQ(starts[k], k * BLOCK);
  EXPECT_FALSE(file.Write("x", 1)) << "nothing is taken after Close";
}

// An in-memory file whose one write fails while the others succeed, as a
// passing fault of a network path can.
class OneFailingWriteFile : public OutputFile {
 public:
  OneFailingWriteFile(std::string& sink, int failingWrite) : sink_(sink), left_(failingWrite) {}
  bool Write(const char* data, size_t size) override {
    if (left_-- == 0) return false;
    sink_.append(data, size);
    return true;
  }
  bool Close() override { return true; }

 private:
  std::string& sink_;
  int left_;
};

TEST_F(ThreadedOutput, NothingAfterAFailedWriteReachesTheFile) {
  std::string sink;
  ThreadedOutputFile file(std::make_unique<OneFailingWriteFile>(sink, 1), BLOCK, BLOCK_COUNT);
  bool refused = false;
  for (const std::string& piece : pieces) {
    const bool written = file.Write(piece.data(), piece.size());
    EXPECT_FALSE(refused && written) << "a Write after a refused one was taken";
    refused = refused || !written;
  }
  EXPECT_TRUE(refused);
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(sink, all.substr(0, BLOCK));
}

TEST_F(ThreadedOutput, DestructionWithoutCloseWritesEverythingAndEndsTheWorker) {
  std::string sink;
  std::vector<size_t> starts;
  {
    ThreadedOutputFile file(std::make_unique<SlowRecordingFile>(sink, starts), BLOCK, BLOCK_COUNT);
    for (const std::string& piece : pieces) ASSERT_TRUE(file.Write(piece.data(), piece.size()));
  }
  EXPECT_EQ(sink, all);

  // Over a real file: the wrapped file closes when it is destroyed.
  InPlaceFiles inPlace;
  FaultyFileSystem files(Faults{}, inPlace);
  {
    ThreadedOutputFile file(files.OpenForSaving(path).file, BLOCK, BLOCK_COUNT);
    for (const std::string& piece : pieces) ASSERT_TRUE(file.Write(piece.data(), piece.size()));
  }
  EXPECT_EQ(ReadBytes(path), all);
  EXPECT_EQ(files.log().bytesWritten, all.size());
}

}  // namespace
}  // namespace quillet::testing
