// The millisecond tick and its wrap-safe deadlines, the virtual clock across the
// 32-bit wrap, and the real clock's basic guarantees.
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace pxterm {
namespace {

TEST(ClockTest, DeadlinesCompareAcrossTheWrap) {
  struct Case {
    Tick now;
    Tick deadline;
    bool passed;
    bool reached;
  } cases[] = {
      {100, 100, false, true},
      {101, 100, true, true},
      {99, 100, false, false},
      {5, 0xFFFFFFF0u, true, true},           // deadline set before the wrap, now after it
      {0xFFFFFFF0u, 5, false, false},         // deadline after the wrap, now before it
      {0x80000000u, 0, false, false},         // 2^31 apart: reads as "not yet"
      {0x7FFFFFFFu, 0, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeadlinePassed(c.now, c.deadline), c.passed) << c.now << " " << c.deadline;
    EXPECT_EQ(DeadlineReached(c.now, c.deadline), c.reached) << c.now << " " << c.deadline;
  }
}

TEST(ClockTest, VirtualClockCrossesTheWrap) {
  VirtualClock clock(0xFFFFFFFFu - 99);
  Tick due = DeadlineAfter(clock.Now(), 150);  // lies past the wrap
  EXPECT_EQ(due, 50u);
  clock.Advance(99);
  EXPECT_EQ(clock.Now(), 0xFFFFFFFFu);
  EXPECT_FALSE(DeadlineReached(clock.Now(), due));
  clock.Sleep(1);
  EXPECT_EQ(clock.Now(), 0u);
  EXPECT_FALSE(DeadlineReached(clock.Now(), due));
  clock.Advance(50);
  EXPECT_TRUE(DeadlineReached(clock.Now(), due));
  EXPECT_FALSE(DeadlinePassed(clock.Now(), due));
  clock.Advance(1);
  EXPECT_TRUE(DeadlinePassed(clock.Now(), due));
}

TEST(ClockTest, SystemClockStartsNearZeroAndSleepsAtLeastAsAsked) {
  SystemClock clock;
  Tick start = clock.Now();
  EXPECT_LT(start, 1000u);
  clock.Sleep(0);
  clock.Sleep(20);
  Tick after = clock.Now();
  EXPECT_GE(static_cast<std::int32_t>(after - start), 20);
  LocalTime local = clock.Local();
  EXPECT_GE(local.year, 2020);
  EXPECT_TRUE(local.month >= 1 && local.month <= 12);
  EXPECT_TRUE(local.day >= 1 && local.day <= 31);
  EXPECT_TRUE(local.hour >= 0 && local.hour <= 23);
  EXPECT_TRUE(local.minute >= 0 && local.minute <= 59);
  EXPECT_TRUE(local.second >= 0 && local.second <= 59);
}

}  // namespace
}  // namespace pxterm
