// The watch over lines that go away and come back, and program hosts that end, on
// loop-back devices and a virtual clock: a lost line is closed, told and tried again
// about once a second; back, it gets its line settings, routes and an XON as at
// start. An ended program is said on its session's screen; Return starts it again.
#include <gtest/gtest.h>

#include "support/PortsFixture.h"

namespace pxterm {
namespace {

using testing::PortsFixture;

// Runs the watch every 5 ms, as the loop's ticks do, for ms milliseconds; true when
// any call reported a change.
bool WatchFor(PortsFixture& f, int ms) {
  bool changed = false;
  for (int t = 0; t < ms; t += 5) {
    f.clock.Advance(5);
    changed |= f.ports.WatchDevices();
  }
  return changed;
}

int Count(const std::vector<DeviceName>& names, DeviceName name) {
  int n = 0;
  for (DeviceName each : names) n += each == name;
  return n;
}

TEST(DeviceWatch, ALostLineIsClosedAndOnceBackRoutedAndSetAsAtStart) {
  PortsFixture f;
  f.Param(0, Param::SecondSession) = 1;
  f.Param(0, Param::PortRoute) = 2;      // session 1 on COM1, the printer on COM2
  f.Param(0, Param::Port1Speed) = 9;
  f.Param(0, Param::Port1ReceiveFlow) = 1;
  f.Param(1, Param::PortRoute) = 0;      // session 2 on COM1 too
  f.ports.ApplyLineSettings(f.ports.deviceCom1, 0);
  f.ports.AssignPorts();
  f.ports.flow[0].mark200 = true;  // throttled when the line went away

  f.Com1().lost = true;
  f.opener.failing = {DeviceName::Com1};  // unplugged
  EXPECT_TRUE(WatchFor(f, 1000));
  EXPECT_EQ(f.opener.told, std::vector<std::string>{"COM1 lost"});
  EXPECT_FALSE(f.Com1().open);
  EXPECT_EQ(f.ports.deviceCom1, nullptr);
  EXPECT_EQ(f.ports.sessionPort[0], nullptr);
  EXPECT_EQ(f.ports.portHandle[0], kPortSlotNone);
  EXPECT_EQ(f.ports.printerPort, f.ports.deviceCom2);  // COM2 is untouched
  EXPECT_FALSE(WatchFor(f, 3000));
  const int tries = Count(f.opener.openedAgain, DeviceName::Com1);
  EXPECT_GE(tries, 3);
  EXPECT_LE(tries, 4);  // about once a second
  EXPECT_EQ(Count(f.opener.openedAgain, DeviceName::Com2), 0);

  f.opener.failing.clear();  // plugged in again
  f.Com1().lineState = LineState{};
  f.Com1().ClearWritten();
  EXPECT_TRUE(WatchFor(f, 1000));
  EXPECT_EQ(f.ports.deviceCom1, &f.Com1());
  EXPECT_EQ(f.ports.sessionPort[0], &f.Com1());
  EXPECT_EQ(f.ports.sessionPort[1], &f.Com1());
  EXPECT_EQ(f.ports.portHandle[0], kPortSlotCom1);
  EXPECT_EQ(f.Com1().lineState.speed, 115200u);
  EXPECT_EQ(f.Com1().timeouts.writeMultiplier, 1u);
  EXPECT_EQ(f.Com1().Written(), "\x11");  // one XON for session 1; session 2 is not XON/XOFF
  EXPECT_FALSE(f.ports.flow[0].mark200);
  EXPECT_FALSE(WatchFor(f, 3000));  // an open line is left alone
  EXPECT_EQ(f.opener.told.size(), 1u);
}

// The opening stops at the first device that fails; that one is tried again, and
// when it opens the opening goes on with the devices after it.
TEST(DeviceWatch, TheDeviceTheOpeningStoppedAtOpensTheRestWhenItComes) {
  PortsFixture f;
  f.opener.failing = {DeviceName::Com1};
  f.opener.opened.clear();
  f.ports.OpenDevices(f.opener);
  f.Param(0, Param::PortRoute) = 1;  // session 1 on COM1, the printer on LPT1
  f.ports.AssignPorts();
  EXPECT_EQ(f.opener.told, (std::vector<std::string>{"COM2 held back", "LPT1 held back"}));
  EXPECT_EQ(f.ports.deviceCom2, nullptr);
  EXPECT_EQ(f.ports.deviceLpt1, nullptr);
  EXPECT_FALSE(WatchFor(f, 2000));
  EXPECT_EQ(Count(f.opener.opened, DeviceName::Com2), 0);

  f.opener.failing = {DeviceName::Lpt1};
  EXPECT_TRUE(WatchFor(f, 1000));
  EXPECT_EQ(f.ports.deviceCom1, &f.Com1());
  EXPECT_EQ(f.ports.deviceCom2, &f.Com2());
  EXPECT_EQ(f.ports.sessionPort[0], &f.Com1());
  EXPECT_EQ(f.ports.printerPort, nullptr);  // LPT1 failed in its turn and is awaited
  f.opener.failing.clear();
  EXPECT_TRUE(WatchFor(f, 1000));
  EXPECT_EQ(f.ports.printerPort, &f.Lpt1());
  EXPECT_EQ(f.Lpt1().lineState.speed, 9600u);
}

// A line that refuses its line settings is closed for good, as at start: said, and
// never tried again.
TEST(DeviceWatch, ALineThatRefusesItsSettingsIsNotTriedAgain) {
  PortsFixture f;
  f.Com2().failLineStateWrite = true;
  f.ports.ApplyLineSettings(f.ports.deviceCom2, 1);
  EXPECT_EQ(f.opener.told, std::vector<std::string>{"COM2 refused settings"});
  EXPECT_FALSE(WatchFor(f, 3000));
  EXPECT_TRUE(f.opener.openedAgain.empty());
}

TEST(ProgramHost, TheEndIsSaidOnTheScreenOnceAndReturnStartsItAgain) {
  struct Case {
    ProgramEnd end;
    std::string notice;
  };
  const Case cases[] = {
      {{false, 0}, "[program ended, status 0; press Return to start it again]"},
      {{true, 9}, "[program ended by signal 9; press Return to start it again]"},
  };
  for (const Case& c : cases) {
    PortsFixture f;
    f.Param(0, Param::SecondSession) = 1;
    f.Param(1, Param::PortRoute) = 0;  // both sessions on the same program host
    f.ports.AssignPorts();
    f.Com1().Receive("bye\x1b[7m\x1b");  // ends inside a sequence, in reverse video
    f.ports.ReceiveStep(0);
    f.Com1().programEnded = true;
    f.Com1().programEnd = c.end;
    f.ports.ReceiveStep(0);
    f.ports.ReceiveStep(0);
    f.ports.ReceiveStep(1);
    EXPECT_EQ(f.Row(0, 0), "bye");
    EXPECT_EQ(f.Row(0, 1), c.notice);
    EXPECT_EQ(f.Row(0, 2), "");  // said once
    EXPECT_EQ(f.Row(1, 0), c.notice);
    const Session& one = f.sessions[0];
    EXPECT_EQ(one.cellAttr[Session::CellIndex(one.PageLine(1), 0)].reverse, 0);
    EXPECT_EQ(f.services.received[0], std::vector<std::string>{"bye\x1b[7m\x1b"});

    f.Keys("ls");  // goes nowhere
    f.Keys("\r");
    EXPECT_EQ(f.Com1().Written(), "");
    EXPECT_EQ(f.services.transmitted[0], "");
    EXPECT_EQ(f.Com1().restarts, 1);
    f.Keys("ls\r");  // the new program takes keys again
    EXPECT_EQ(f.Com1().Written(), "ls\r");
    f.Com1().programEnded = true;
    f.ports.ReceiveStep(1);  // session 2 says the next end too
    EXPECT_EQ(f.Row(1, 1), c.notice);
  }
}

}  // namespace
}  // namespace pxterm
