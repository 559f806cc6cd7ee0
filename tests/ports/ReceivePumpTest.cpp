// The receive pump against loop-back devices: XOFF thresholds and release, DTR
// mode, XON repeats, line pacing (also across the wrap of the tick), the 100-byte
// limit, printer controller pass-through and the receive log.
#include <gtest/gtest.h>

#include "support/PortsFixture.h"

namespace pxterm {
namespace {

using testing::PortsFixture;

const std::string kXoffByte(1, '\x13');
const std::string kXonByte(1, '\x11');

std::string Filler(int count) { return std::string(static_cast<std::size_t>(count), 'a'); }

TEST(ReceivePump, ThrottlesAt201_301_401AndReleasesAt100) {
  struct Case { int flowCode; std::string off, on; std::vector<std::string> events; };
  const Case cases[] = {
      {1, kXoffByte, kXonByte, {}},
      {3, kXoffByte, kXonByte, {}},
      {4, kXoffByte, kXonByte, {}},
      {2, "", "", {"dtr 0", "dtr 0", "dtr 0", "dtr 1"}},
      {0, "", "", {}},
  };
  for (const Case& c : cases) {
    PortsFixture f;
    f.Param(0, Param::Port1ReceiveFlow) = c.flowCode;
    LoopbackDevice& com1 = f.Com1();
    std::string expected;
    // Each step reads 100 bytes, so top the queue up to the level wanted.
    const int levels[] = {200, 201, 301, 350, 401, 550};
    const int xoffsAfter[] = {0, 1, 2, 2, 3, 3};
    for (int i = 0; i < 6; ++i) {
      com1.Receive(Filler(levels[i] - com1.Queued()));
      f.ports.ReceiveStep(0);
      EXPECT_EQ(com1.Written(), [&] {
        std::string w;
        for (int n = 0; n < xoffsAfter[i]; ++n) w += c.off;
        return w;
      }()) << "flow " << c.flowCode << " level " << levels[i];
    }
    EXPECT_TRUE(f.ports.flow[0].mark200 && f.ports.flow[0].mark300 && f.ports.flow[0].mark400);
    // Drain: 450 -> 350 -> 250 -> 150 -> 101 (kept at 101: nothing happens) -> 1.
    com1.ClearWritten();
    f.ports.ReceiveStep(0);
    f.ports.ReceiveStep(0);
    f.ports.ReceiveStep(0);
    ASSERT_EQ(com1.Queued(), 150);
    f.ports.ReceiveStep(0);
    com1.Receive(Filler(51));
    ASSERT_EQ(com1.Queued(), 101);
    f.ports.ReceiveStep(0);
    EXPECT_EQ(com1.Written(), "");
    EXPECT_TRUE(f.ports.flow[0].mark200);
    f.ports.ReceiveStep(0);  // 1 waiting
    EXPECT_EQ(com1.Written(), c.on) << c.flowCode;
    EXPECT_FALSE(f.ports.flow[0].mark200 || f.ports.flow[0].mark300 || f.ports.flow[0].mark400);
    EXPECT_EQ(com1.events, c.events) << c.flowCode;
  }
}

TEST(ReceivePump, SessionTwoUsesItsOwnFlowCodeOnWhateverDevice) {
  PortsFixture f;
  f.Param(0, Param::Port1ReceiveFlow) = 0;
  f.Param(0, Param::Port2ReceiveFlow) = 1;
  f.Param(1, Param::PortRoute) = 0;  // session 2 on COM1
  f.ports.AssignPorts();
  f.Com1().Receive(Filler(250));
  f.ports.ReceiveStep(1);
  EXPECT_EQ(f.Com1().Written(), kXoffByte);
}

TEST(ReceivePump, AtMostOneHundredBytesPerStepAllLogged) {
  PortsFixture f;
  f.Com1().Receive(Filler(150));
  f.ports.ReceiveStep(0);
  ASSERT_EQ(f.services.received[0].size(), 1u);
  EXPECT_EQ(f.services.received[0][0].size(), 100u);
  EXPECT_EQ(f.Com1().Queued(), 50);
  EXPECT_EQ(f.Row(0, 0), Filler(80));
  f.ports.ReceiveStep(0);
  EXPECT_EQ(f.services.received[0].back().size(), 50u);
  f.ports.ReceiveStep(0);  // empty queue: nothing appended
  EXPECT_EQ(f.services.received[0].size(), 2u);
}

TEST(ReceivePump, FailedStatusCountsAsEmptyQueue) {
  PortsFixture f;
  f.Com1().Receive("abc");
  f.Com1().failStatus = true;
  f.ports.ReceiveStep(0);
  EXPECT_EQ(f.Com1().Queued(), 3);
  EXPECT_TRUE(f.services.received[0].empty());
}

TEST(XonRepeats, ThreeXonsFifteenSecondsApartUntilAByteArrives) {
  for (Tick start : {Tick{1000}, Tick{0xFFFFFFFFu - 20000}}) {  // also across the wrap
    PortsFixture f(start);
    f.Param(0, Param::Port1ReceiveFlow) = 1;
    f.ports.SendXon(0);
    EXPECT_EQ(f.Com1().Written(), kXonByte);
    f.clock.Advance(15000);
    f.ports.RepeatXons();  // due, not yet past
    EXPECT_EQ(f.Com1().Written(), kXonByte);
    f.clock.Advance(1);
    f.ports.RepeatXons();
    EXPECT_EQ(f.Com1().Written(), kXonByte + kXonByte);
    f.clock.Advance(15001);
    f.ports.RepeatXons();
    f.clock.Advance(15001);
    f.ports.RepeatXons();
    EXPECT_EQ(f.Com1().Written(), kXonByte + kXonByte + kXonByte) << start;
    EXPECT_EQ(f.ports.flow[0].xonRepeatsLeft, 0);

    f.Com1().ClearWritten();
    f.ports.SendXon(0);
    f.Com1().Receive("z");
    f.ports.ReceiveStep(0);
    f.clock.Advance(40000);
    f.ports.RepeatXons();
    EXPECT_EQ(f.Com1().Written(), kXonByte);
  }
}

TEST(XonRepeats, NotSoftwareModeSendsNothing) {
  for (int code : {0, 2}) {
    PortsFixture f;
    f.Param(0, Param::Port1ReceiveFlow) = code;
    f.ports.SendXon(0);
    EXPECT_EQ(f.Com1().Written(), "");
    EXPECT_EQ(f.ports.flow[0].xonRepeatsLeft, 0);
  }
}

// Puts the cursor on the last row so that every line feed scrolls.
void ToBottom(PortsFixture& f) {
  f.sessions[0].ProcessChar(0x1B);
  for (char c : std::string("[99;1H")) f.sessions[0].ProcessChar(static_cast<std::uint8_t>(c));
}

TEST(LinePacing, PauseFromTheScrollingByteOn) {
  struct Case { int pacing; std::uint32_t pause; };
  const Case cases[] = {{1, 100}, {2, 250}, {3, 0}, {0, 0}};
  const Tick starts[] = {5000, 0xFFFFFFFFu - 50, 0x80000010u};  // plain, across the wrap, past 2^31
  for (const Case& c : cases) {
    for (Tick start : starts) {
      PortsFixture f(start);
      f.Param(0, Param::ScrollPacing) = c.pacing;
      ToBottom(f);
      f.Com1().Receive("ab\ncd\nef");
      f.ports.ReceiveStep(0);
      ASSERT_EQ(f.services.received[0].size(), 1u);
      // With pacing off the line feed does not ask for a pause at all.
      const std::string first = c.pacing == 0 ? "ab\ncd\nef" : "ab\n";
      EXPECT_EQ(f.services.received[0][0], first) << c.pacing << " " << start;
      if (c.pacing == 0) continue;
      if (c.pause > 0) {
        f.clock.Advance(c.pause - 1);
        f.ports.ReceiveStep(0);
        EXPECT_EQ(f.services.received[0].size(), 1u) << c.pacing << " " << start;
        f.clock.Advance(1);
      }
      f.ports.ReceiveStep(0);
      ASSERT_EQ(f.services.received[0].size(), 2u) << c.pacing << " " << start;
      EXPECT_EQ(f.services.received[0][1], "cd\n");
    }
  }
}

TEST(LinePacing, NoPauseIsNeverADeadlineInTheFuture) {
  // Right after start (pace deadline 0) with the tick past 2^31, and after a pause
  // that ended long ago (more than 2^31 ms), reading goes on at once.
  PortsFixture f(0x90000000u);
  f.Com1().Receive("abc");
  f.ports.ReceiveStep(0);
  EXPECT_EQ(f.Com1().Queued(), 0);

  PortsFixture g(1000);
  g.Param(0, Param::ScrollPacing) = 2;
  ToBottom(g);
  g.Com1().Receive("\nx");
  g.ports.ReceiveStep(0);
  EXPECT_EQ(g.Com1().Queued(), 1);
  // A long hold (the loop skips a held session): the deadline goes stale.
  g.clock.Advance(0x80000000u + 100);
  g.ports.ReceiveStep(0);
  EXPECT_EQ(g.Com1().Queued(), 0);
}

// Feeds the session's port and runs one step.
void Tick1(PortsFixture& f, const std::string& bytes) {
  f.Com1().Receive(bytes);
  f.ports.ReceiveStep(0);
}

TEST(PrinterController, PassThroughUntilTheTerminatorSplitAcrossSteps) {
  PortsFixture f;
  f.Param(0, Param::PortRoute) = 1;  // printer on LPT1
  f.ports.AssignPorts();
  Tick1(f, "\x1b[5iAB\x1b[4");
  EXPECT_TRUE(f.sessions[0].Modes().printerControllerOn);
  EXPECT_EQ(f.Param(0, Param::PrinterMode), 2);
  EXPECT_EQ(f.Lpt1().Written(), "AB");
  Tick1(f, "iCD");
  EXPECT_FALSE(f.sessions[0].Modes().printerControllerOn);
  EXPECT_EQ(f.Param(0, Param::PrinterMode), 0);
  EXPECT_EQ(f.Lpt1().Written(), "AB");
  EXPECT_EQ(f.Row(0, 0), "CD");
  // Every byte read is logged, the printer's and the terminator's too.
  EXPECT_EQ(f.services.received[0][0] + f.services.received[0][1], "\x1b[5iAB\x1b[4iCD");
}

TEST(PrinterController, NearMissesReachThePrinter) {
  struct Case { std::string input, printed; bool stillOn; };
  const Case cases[] = {
      {"\x1b[4x", "\x1b[4x", true},
      {"\x1b\x1b[4i", "\x1b\x1b[4i", true},
      {"\x1b[4\x1b[4i", "\x1b[4\x1b[4i", true},  // the breaking ESC does not restart
      {"\x1b[4iZ", "", false},
  };
  for (const Case& c : cases) {
    PortsFixture f;
    f.Param(0, Param::PortRoute) = 2;  // printer on COM2
    f.ports.AssignPorts();
    Tick1(f, "\x1b[5i" + c.input);
    EXPECT_EQ(f.Com2().Written(), c.printed);
    EXPECT_EQ(f.sessions[0].Modes().printerControllerOn != 0, c.stillOn);
  }
}

TEST(PrinterController, UnavailablePrinterDropsDataButStillEnds) {
  for (int route : {0, 1}) {  // no printer; parallel printer not ready
    PortsFixture f;
    f.services.printerReady = false;
    f.Param(0, Param::PortRoute) = route;
    f.ports.AssignPorts();
    Tick1(f, "\x1b[5iAB\x1b[4iC");
    EXPECT_EQ(f.Lpt1().Written(), "");
    EXPECT_FALSE(f.sessions[0].Modes().printerControllerOn);
    EXPECT_EQ(f.Row(0, 0), "C");
  }
}

TEST(HoldScreen, XoffGoesStraightToThePortAndTheLog) {
  PortsFixture f;
  f.Param(0, Param::CommMode) = 2;      // block mode
  f.Feed(0, "\x1b[2h");                 // KAM
  f.Param(0, Param::Port1ReceiveFlow) = 1;
  f.ports.ToggleHoldScreen(0);
  EXPECT_EQ(f.Com1().Written(), kXoffByte);
  EXPECT_EQ(f.services.transmitted[0], kXoffByte);
  EXPECT_EQ(f.sessions[0].Parser().state, ParserState::Ground);
  EXPECT_EQ(f.sessions[0].Cursor().col, 0);
}

}  // namespace
}  // namespace pxterm
