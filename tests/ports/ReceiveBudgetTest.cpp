// What a receive step may take, by the line's speed code and its host: the panel's
// own 100 bytes and levels 200/300/400 at codes 0-6 (and any unknown code), the
// same scaled by the byte rate at codes 7-9, and a program host read as fast as it
// writes and never stopped; which host lines the loop waits on for input.
#include <gtest/gtest.h>

#include "support/PortsFixture.h"

namespace pxterm {
namespace {

using testing::PortsFixture;

std::string Filler(int count) { return std::string(static_cast<std::size_t>(count), 'a'); }

TEST(ReceiveBudget, ByLineSpeedCodeAndHost) {
  struct Case {
    int code;
    int limit, level1, level2, level3, release;
    bool paced;
  } cases[] = {
      {0, 100, 200, 300, 400, 100, true},   {5, 100, 200, 300, 400, 100, true},
      {6, 100, 200, 300, 400, 100, true},   {-1, 100, 200, 300, 400, 100, true},
      {10, 100, 200, 300, 400, 100, true},  {7, 200, 400, 600, 800, 200, false},
      {8, 300, 600, 900, 1200, 300, false}, {9, 600, 1200, 1800, 2400, 600, false},
  };
  for (const Case& c : cases) {
    PortsFixture f;
    f.Param(0, Param::Port1Speed) = c.code;
    const ReceiveBudget b = f.ports.Budget(0);
    EXPECT_EQ(b.stepLimit, c.limit) << c.code;
    EXPECT_EQ(b.throttleLevels[0], c.level1) << c.code;
    EXPECT_EQ(b.throttleLevels[1], c.level2) << c.code;
    EXPECT_EQ(b.throttleLevels[2], c.level3) << c.code;
    EXPECT_EQ(b.releaseLevel, c.release) << c.code;
    EXPECT_EQ(b.pacedScrolls, c.paced) << c.code;
    EXPECT_FALSE(b.readsWhatComes) << c.code;
    f.Com1().programHost = true;  // whatever the speed code
    const ReceiveBudget program = f.ports.Budget(0);
    EXPECT_EQ(program.stepLimit, kProgramStepLimit);
    EXPECT_TRUE(program.readsWhatComes);
    EXPECT_FALSE(program.pacedScrolls);
  }
}

// At 115200 bit/s a step takes 600 bytes and the host is stopped past 1200, 1800
// and 2400 waiting; it is let go at 600 or fewer.
TEST(ReceiveBudget, AFastLineIsThrottledAtItsScaledLevels) {
  PortsFixture f;
  f.Param(0, Param::Port1Speed) = 9;
  f.Param(0, Param::Port1ReceiveFlow) = 1;
  LoopbackDevice& com1 = f.Com1();
  com1.Receive(Filler(1200));
  f.ports.ReceiveStep(0);
  EXPECT_EQ(com1.Written(), "");
  EXPECT_EQ(com1.Queued(), 600);
  com1.Receive(Filler(601));  // 1201 waiting
  f.ports.ReceiveStep(0);
  EXPECT_EQ(com1.Written(), "\x13");
  EXPECT_EQ(com1.Queued(), 601);
  f.ports.ReceiveStep(0);  // 601: still stopped
  EXPECT_EQ(com1.Written(), "\x13");
  com1.Receive(Filler(599));  // 600 waiting
  f.ports.ReceiveStep(0);
  EXPECT_EQ(com1.Written(), "\x13\x11");
  EXPECT_FALSE(f.ports.flow[0].mark200);
}

TEST(ReceiveBudget, AProgramHostIsReadAsFastAsItWritesAndNeverStopped) {
  PortsFixture f;
  f.Param(0, Param::Port1ReceiveFlow) = 1;
  f.Com1().programHost = true;
  f.Com1().Receive(Filler(kProgramStepLimit + 500));
  EXPECT_EQ(f.ports.ReceiveStep(0), kProgramStepLimit);
  ASSERT_EQ(f.services.received[0].size(), 1u);
  EXPECT_EQ(f.services.received[0][0].size(), static_cast<std::size_t>(kProgramStepLimit));
  EXPECT_EQ(f.ports.ReceiveStep(0), 500);
  EXPECT_EQ(f.Com1().Written(), "");
  EXPECT_FALSE(f.ports.flow[0].mark200);
}

// The loop wakes for input on the lines the pump reads, except where a step must
// not come before its time: a held or paced session, an ended program, and a line
// at the panel's speeds with bytes still waiting (the next tick takes them).
TEST(ReceiveBudget, TheLinesWhoseInputStartsAStepAtOnce) {
  PortsFixture f;
  f.Param(0, Param::SecondSession) = 1;
  f.Param(1, Param::PortRoute) = 3;  // session 2 on COM2
  f.ports.AssignPorts();
  auto watched = [&] {
    int fds[4] = {-1, -1, -1, -1};
    const int count = f.ports.InputDescriptors(fds, 4);
    return std::vector<int>(fds, fds + count);
  };
  const int com1 = f.Com1().InputDescriptor(), com2 = f.Com2().InputDescriptor();
  ASSERT_GE(com1, 0);
  EXPECT_EQ(watched(), (std::vector<int>{com1, com2}));

  f.Param(0, Param::Port2ReceiveFlow) = 1;  // Hold Screen needs flow control
  f.ports.ToggleHoldScreen(1);
  EXPECT_EQ(watched(), (std::vector<int>{com1}));
  f.ports.ToggleHoldScreen(1);

  f.Com1().Receive(Filler(150));  // a step leaves 50 waiting
  f.ports.ReceiveStep(0);
  EXPECT_EQ(watched(), (std::vector<int>{com2}));
  f.Param(0, Param::Port1Speed) = 8;  // a fast line is watched whatever waits
  EXPECT_EQ(watched(), (std::vector<int>{com1, com2}));

  f.Param(1, Param::PortRoute) = 0;  // both sessions on COM1: watched once
  f.ports.AssignPorts();
  EXPECT_EQ(watched(), (std::vector<int>{com1}));

  f.Param(0, Param::ScrollPacing) = 1;  // a paced scroll stops session 1
  f.Param(0, Param::Port1Speed) = 5;
  f.Feed(0, "\x1b[99H");  // the last row
  f.Com1().Receive("\n");
  f.ports.ReceiveStep(0);
  ASSERT_NE(f.ports.flow[0].paceUntil, 0u);
  EXPECT_EQ(watched(), (std::vector<int>{com1}));  // session 2 still reads COM1
  f.Param(1, Param::PortRoute) = 3;
  f.ports.AssignPorts();
  EXPECT_EQ(watched(), (std::vector<int>{com2}));
}

}  // namespace
}  // namespace pxterm
