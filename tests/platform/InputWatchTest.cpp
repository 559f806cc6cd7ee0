// Waiting for input on host lines: a readable descriptor ends the wait and the
// watch, a hung-up one is left out (even with bytes left: the loop's ticks read
// those) so it cannot end every wait at once, a second descriptor ends it with its
// own answer, and the virtual clock never waits in real time.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/Clock.h"
#include "platform/InputWatch.h"

namespace pxterm {
namespace {

struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    CloseWriter();
    if (fds[0] >= 0) ::close(fds[0]);
  }
  void Put() { ASSERT_EQ(::write(fds[1], "x", 1), 1); }
  void CloseWriter() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
  int Reader() const { return fds[0]; }
  int fds[2] = {-1, -1};
};

TEST(InputWatchTest, InputEndsTheWaitAndTheWatch) {
  Pipe quiet, busy;
  InputWatch watch;
  const int fds[] = {quiet.Reader(), -1, busy.Reader()};
  EXPECT_TRUE(watch.Set(fds, 3));
  EXPECT_EQ(watch.Count(), 2);  // the negative one left out
  EXPECT_FALSE(watch.Set(fds, 3));  // the same set again
  EXPECT_FALSE(watch.Wait(0));
  EXPECT_FALSE(watch.Wait(5));
  EXPECT_TRUE(watch.Armed());
  busy.Put();
  EXPECT_TRUE(watch.Wait(1000));
  EXPECT_FALSE(watch.Armed());
}

TEST(InputWatchTest, AHungUpDescriptorIsLeftOutAndAnotherEndsTheWaitWithItsOwnAnswer) {
  Pipe gone, full, alive, other;
  gone.CloseWriter();
  full.Put();
  full.CloseWriter();  // bytes left and hung up
  int fds[] = {gone.Reader(), full.Reader(), alive.Reader()};
  int count = 3;
  EXPECT_EQ(WaitForInput(fds, &count, -1, 0), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(fds[0], alive.Reader());
  other.Put();
  EXPECT_EQ(WaitForInput(fds, &count, other.Reader(), 1000), 2);
  alive.Put();
  EXPECT_EQ(WaitForInput(fds, &count, -1, 1000), 1);
}

TEST(InputWatchTest, TheVirtualClockLooksWithoutWaitingAndOtherwiseMovesOn) {
  Pipe line;
  VirtualClock clock(100);
  InputWatch watch;
  const int fd = line.Reader();
  watch.Set(&fd, 1);
  EXPECT_FALSE(clock.SleepUntilInput(30, watch));
  EXPECT_EQ(clock.Now(), 130u);
  line.Put();
  EXPECT_TRUE(clock.SleepUntilInput(30, watch));
  EXPECT_EQ(clock.Now(), 130u);
  EXPECT_FALSE(watch.Armed());
  EXPECT_FALSE(clock.SleepUntilInput(5, watch));  // no watch: only time passes
  EXPECT_EQ(clock.Now(), 135u);
}

}  // namespace
}  // namespace pxterm
