// The progress window's numbers and texts, the throttle of its reports, and
// the observer that carries a worker's progress and the user's cancel.
#include "run_progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillet::ui {
namespace {

using std::chrono::milliseconds;
using TimePoint = ProgressThrottle::TimePoint;

// Sizes built from GIB go past 32 bits.
constexpr uint64_t GIB = uint64_t{1} << 30;

// Per mille of total, capped at 1000, and 0 when total is 0 or negative. 5 GiB of 6 GiB gives 833.
// For 2^62 of INT64_MAX, done times 1000 exceeds 64 bits, yet the result is 500.
TEST(ProgressPermille, PerMilleOfAnySize) {
  const struct {
    uint64_t done;
    int64_t total;
    int permille;
  } cases[] = {
      {0, 100, 0},
      {1, 1000, 1},
      {999, 1000, 999},
      {50, 100, 500},
      {100, 100, 1000},
      {150, 100, 1000},  // a source that grew meanwhile
      {7, 0, 0},
      {7, -1, 0},  // size unknown
      {5 * GIB, static_cast<int64_t>(6 * GIB), 833},  // beyond 32 bits
      {GIB, static_cast<int64_t>(8 * GIB), 125},
      {uint64_t{1} << 62, INT64_MAX, 500},
      {1, INT64_MAX, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressPermille(c.done, c.total), c.permille) << c.done << " of " << c.total;
  }
}

// The percentage is rounded down: 999 of 1000 gives 99%. 0 of 0 gives 100%. An unknown total of -1
// drops the size and the percentage.
TEST(ProgressText, BytesDoneOfTheSizeInGroupsOfThreeAndThePercentage) {
  EXPECT_EQ(ProgressText(0, 0), "已处理 0 / 0 字节 (100%)");
  EXPECT_EQ(ProgressText(0, 1000), "已处理 0 / 1,000 字节 (0%)");
  EXPECT_EQ(ProgressText(999, 1000), "已处理 999 / 1,000 字节 (99%)");
  EXPECT_EQ(ProgressText(1048576, 314572800), "已处理 1,048,576 / 314,572,800 字节 (0%)");
  EXPECT_EQ(ProgressText(5 * GIB, static_cast<int64_t>(6 * GIB)),
            "已处理 5,368,709,120 / 6,442,450,944 字节 (83%)");
  EXPECT_EQ(ProgressText(123456, -1), "已处理 123,456 字节");
}

// Remaining time is the bytes left at the pace so far, rounded up: 250 done in 4 s leaves 750 at
// 62.5 per second, or 12 s. Below 1 s elapsed, or with nothing done, it says it is still
// estimating. From an hour up, minutes are rounded up: 3996 s gives 1 小时 07 分. An unknown total
// gives empty text.
TEST(TimeLeftText, FromThePaceSoFarRoundedUp) {
  using std::chrono::seconds;
  const struct {
    uint64_t done;
    int64_t total;
    milliseconds elapsed;
    const char* text;
  } cases[] = {
      {0, 1000, milliseconds(5000), "剩余时间: 正在估算…"},
      {500, 1000, milliseconds(999), "剩余时间: 正在估算…"},
      {500, 1000, milliseconds(1000), "剩余时间: 约 1 秒"},
      {250, 1000, milliseconds(4000), "剩余时间: 约 12 秒"},
      {300, 1000, milliseconds(1000), "剩余时间: 约 3 秒"},  // 2.33 s rounds up
      {100, 1000, milliseconds(7000), "剩余时间: 约 1 分 03 秒"},
      {1, 1000, milliseconds(3600), "剩余时间: 约 59 分 57 秒"},
      {1, 1000, milliseconds(4000), "剩余时间: 约 1 小时 07 分"},
      {GIB, static_cast<int64_t>(65 * GIB), milliseconds(60000), "剩余时间: 约 1 小时 04 分"},
      {1000, 1000, milliseconds(10), "剩余时间: 约 0 秒"},
      {1200, 1000, milliseconds(5000), "剩余时间: 约 0 秒"},
      {500, -1, milliseconds(5000), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeLeftText(c.done, c.total, c.elapsed), c.text)
        << c.done << " of " << c.total << " after " << c.elapsed.count() << " ms";
  }
}

// The interval counts from the last report that passed, not on a fixed grid: after 50 passes, 99
// fails, 120 passes, and then 170.
TEST(ProgressThrottle, TheFirstReportPassesThenOnePerInterval) {
  ProgressThrottle throttle(milliseconds(50));
  const TimePoint start{};
  const struct {
    int atMs;
    bool due;
  } steps[] = {{0, true}, {10, false}, {49, false}, {50, true}, {51, false}, {99, false},
               {120, true}, {169, false}, {170, true}, {1000, true}};
  for (const auto& step : steps) {
    EXPECT_EQ(throttle.Due(start + milliseconds(step.atMs)), step.due) << step.atMs << " ms";
  }
}

// RunProgress is given a notify callback and a clock. The fixture counts the notifications and
// moves the clock itself.
class RunProgressTest : public ::testing::Test {
 protected:
  RunProgress progress{[this] { ++notified; }, [this] { return now; }};
  int notified = 0;
  TimePoint now{};
};

TEST_F(RunProgressTest, KeepsTheLatestCountsAndNotifiesThrottled) {
  // A total of -1 means the size is not yet known.
  EXPECT_EQ(progress.counts().totalBytes, -1);
  // Returning true lets the run continue.
  EXPECT_TRUE(progress.OnProgress(1 << 20, 3 << 20));
  EXPECT_EQ(notified, 1);
  now += milliseconds(20);
  EXPECT_TRUE(progress.OnProgress(2 << 20, 3 << 20));
  EXPECT_EQ(notified, 1) << "a second report within 50 ms";
  EXPECT_EQ(progress.counts().bytesDone, uint64_t{2} << 20) << "the counts are kept all the same";
  EXPECT_EQ(progress.counts().totalBytes, 3 << 20);
  now += milliseconds(30);
  EXPECT_TRUE(progress.OnProgress(3 << 20, 3 << 20));
  EXPECT_EQ(notified, 2);
}

// Once cancel is requested, OnProgress returns false and sends no notification, even 100 ms later,
// when the throttle would pass.
TEST_F(RunProgressTest, ACancelStopsTheRunAtItsNextBlock) {
  EXPECT_FALSE(progress.cancelRequested());
  EXPECT_TRUE(progress.OnProgress(1, 10));
  progress.RequestCancel();
  EXPECT_TRUE(progress.cancelRequested());
  now += milliseconds(100);
  EXPECT_FALSE(progress.OnProgress(2, 10));
  EXPECT_EQ(notified, 1) << "nothing more to show once cancelled";
  EXPECT_FALSE(progress.OnProgress(3, 10));
}

}  // namespace
}  // namespace quillet::ui
