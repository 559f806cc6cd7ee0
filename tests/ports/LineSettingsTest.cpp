// Device opening order, the speed, format and handshake tables mapped onto the line
// state, devices that refuse their line state, and the routing table.
#include <gtest/gtest.h>

#include "support/PortsFixture.h"

namespace pxterm {
namespace {

using testing::PortsFixture;

// A device given as "none" is left out, not a failure: the later ones still open.
TEST(OpenDevices, FirstFailureLeavesItAndTheLaterDevicesNone) {
  // A left-out device costs no opening call, while a failing one does, so opens counts attempts
  // and not successes. With COM2 failing, COM1 opens and COM2 is tried, which makes 2, and LPT1 is
  // never asked for. With COM2 left out, COM1 and LPT1 make 2 as well, but both end up open.
  struct Case {
    std::vector<DeviceName> failing, leftOut;
    bool com1, com2, lpt1;
    int opens;
  };
  const Case cases[] = {
      {{}, {}, true, true, true, 3},
      {{DeviceName::Com1}, {}, false, false, false, 1},
      {{DeviceName::Com2}, {}, true, false, false, 2},
      {{DeviceName::Lpt1}, {}, true, true, false, 3},
      {{}, {DeviceName::Com1}, false, true, true, 2},
      {{}, {DeviceName::Com2}, true, false, true, 2},
      {{}, {DeviceName::Com1, DeviceName::Com2}, false, false, true, 1},
      {{DeviceName::Com2}, {DeviceName::Com1}, false, false, false, 1},
  };
  for (const Case& c : cases) {
    PortsFixture f;
    f.opener.failing = c.failing;
    f.opener.leftOut = c.leftOut;
    // The fixture comes with its devices already opened, so both logs are emptied to count only
    // the opening under test.
    f.opener.opened.clear();
    f.services.portReads.clear();
    f.ports.OpenDevices(f.opener);
    // The row number is found by pointer subtraction, which works only while c is a reference into
    // cases and not a copy.
    const std::string name = "case " + std::to_string(&c - cases);
    EXPECT_EQ(f.ports.deviceCom1 != nullptr, c.com1) << name;
    EXPECT_EQ(f.ports.deviceCom2 != nullptr, c.com2) << name;
    EXPECT_EQ(f.ports.deviceLpt1 != nullptr, c.lpt1) << name;
    EXPECT_EQ(static_cast<int>(f.opener.opened.size()), c.opens) << name;
    // One port read is made per opening, whichever devices open, fail or are left out.
    EXPECT_EQ(f.services.portReads, std::vector<int>{0x3FD});
  }
}

TEST(ApplyLineSettings, SpeedCodesAndWriteTimeouts) {
  // The perByte values fit milliseconds for ten bits on the line: a byte takes 33.3 ms at 300 and
  // gets 35, 8.3 ms at 1200 and gets 10, 4.2 ms at 2400 and gets 5. From 9600 up the value stays
  // at 1.
  struct Case { int code; std::uint32_t speed, perByte; };
  // Codes 7-9 extend the table for today's adapters; every other code stays 9600.
  const Case cases[] = {{0, 300, 35},   {1, 1200, 10},  {2, 1200, 10},   {3, 2400, 5},
                        {4, 4800, 3},   {5, 9600, 1},   {6, 19200, 1},   {7, 38400, 1},
                        {8, 57600, 1},  {9, 115200, 1}, {10, 9600, 1},   {-1, 9600, 1},
                        {99, 9600, 1}};
  for (const Case& c : cases) {
    PortsFixture f;
    // The settings of both lines sit in parameter set 0; the index 1 given to ApplyLineSettings
    // selects the Port2 group, not the second session's set.
    f.Param(0, Param::Port2Speed) = c.code;
    f.ports.ApplyLineSettings(f.ports.deviceCom2, 1);
    EXPECT_EQ(f.Com2().lineState.speed, c.speed) << c.code;
    const DeviceTimeouts& t = f.Com2().timeouts;
    EXPECT_EQ(t.writeMultiplier, c.perByte) << c.code;
    EXPECT_EQ(t.writeConstant, 2u);
    // Only the write multiplier depends on the speed code; the write constant and the three read
    // values are the same for every row.
    EXPECT_EQ(t.readInterval, kReadIntervalNoWait);
    EXPECT_EQ(t.readMultiplier, 0u);
    EXPECT_EQ(t.readConstant, 0u);
  }
}

TEST(ApplyLineSettings, FormatCodes) {
  struct Case { int code; int dataBits; Parity parity; int stopBits; };
  // Codes 0 to 4 give 7 data bits and 5 to 8 give 8, stepping through the parities in the same
  // order. Codes 9 and 16 both mean 8 bits with two stop bits, and the unknown codes 17 and -3
  // fall back to 8 bits, no parity, one stop bit.
  const Case cases[] = {
      {0, 7, Parity::None, 1},  {1, 7, Parity::Odd, 1},  {2, 7, Parity::Even, 1},
      {3, 7, Parity::Mark, 1},  {4, 7, Parity::Space, 1}, {5, 8, Parity::None, 1},
      {6, 8, Parity::Odd, 1},   {7, 8, Parity::Even, 1},  {8, 8, Parity::Mark, 1},
      {9, 8, Parity::None, 2},  {16, 8, Parity::None, 2}, {17, 8, Parity::None, 1},
      {-3, 8, Parity::None, 1},
  };
  for (const Case& c : cases) {
    PortsFixture f;
    // The device starts with two stop bits and even parity so that the fallback must write its
    // values: code 17 has to turn 2 into 1 and Even into None, not merely leave the line as it
    // was.
    f.Com1().lineState.stopBits = 2;
    f.Com1().lineState.parity = Parity::Even;
    f.Param(0, Param::Port1Format) = c.code;
    f.ports.ApplyLineSettings(f.ports.deviceCom1, 0);
    const LineState& s = f.Com1().lineState;
    EXPECT_EQ(s.dataBits, c.dataBits) << c.code;
    EXPECT_EQ(s.parity, c.parity) << c.code;
    EXPECT_EQ(s.stopBits, c.stopBits) << c.code;
    EXPECT_EQ(s.parityCheck, c.parity != Parity::None) << c.code;
  }
}

TEST(ApplyLineSettings, HandshakeCodesKeepTheFieldsTheyDoNotSet) {
  // The expected xon and xoff are 17 and 19 where the code turns on XON/XOFF, and otherwise the
  // device's own 1 and 2, which must survive. Code 1 works in both directions, code 3 on output
  // only.
  struct Case { int code; bool dsrOut, xonOut, xonIn; std::uint8_t xon, xoff; };
  const Case cases[] = {
      {1, false, true, true, 17, 19},
      {2, true, false, false, 1, 2},
      {3, false, true, false, 17, 19},
      {0, false, false, false, 1, 2},
      {7, false, false, false, 1, 2},
  };
  for (const Case& c : cases) {
    PortsFixture f;
    LineState& device = f.Com1().lineState;
    // These four start at values other than the expected ones, since every handshake code, even an
    // unknown one, must clear the first two and set both control lines to Enable.
    device.ctsOutputFlow = true;
    device.dsrSensitivity = true;
    device.dtrControl = LineControl::Handshake;
    device.rtsControl = LineControl::Disable;
    device.xonChar = 1;
    device.xoffChar = 2;
    device.xonLimit = 77;
    device.errorChar = '?';
    f.Param(0, Param::Port1Handshake) = c.code;
    f.ports.ApplyLineSettings(f.ports.deviceCom1, 0);
    const LineState& s = f.Com1().lineState;
    EXPECT_FALSE(s.ctsOutputFlow);
    EXPECT_FALSE(s.dsrSensitivity);
    EXPECT_EQ(s.dtrControl, LineControl::Enable);
    EXPECT_EQ(s.rtsControl, LineControl::Enable);
    EXPECT_EQ(s.dsrOutputFlow, c.dsrOut) << c.code;
    EXPECT_EQ(s.xonXoffOutput, c.xonOut) << c.code;
    EXPECT_EQ(s.xonXoffInput, c.xonIn) << c.code;
    EXPECT_EQ(s.xonChar, c.xon) << c.code;
    EXPECT_EQ(s.xoffChar, c.xoff) << c.code;
    // Fields without a parameter keep the device's values, so the line state has to be read,
    // changed and written back; building a fresh one would lose the 77 and the '?'.
    EXPECT_EQ(s.xonLimit, 77);
    EXPECT_EQ(s.errorChar, '?');
  }
}

TEST(ApplyLineSettings, RefusedLineStateClosesTheDeviceAndItsRoutes) {
  for (bool failRead : {true, false}) {
    PortsFixture f;
    f.Param(0, Param::PortRoute) = 2;  // session 1 on COM1, printer on COM2
    f.Param(1, Param::PortRoute) = 3;  // session 2 on COM2
    // Routing comes first so that COM2 has two users, the printer and session 2, whose pointers
    // must both be dropped when the device closes. Session 1 on COM1 must not notice.
    f.ports.AssignPorts();
    (failRead ? f.Com2().failLineStateRead : f.Com2().failLineStateWrite) = true;
    f.ports.ApplyLineSettings(f.ports.deviceCom2, 1);
    EXPECT_FALSE(f.Com2().IsOpen());
    EXPECT_EQ(f.ports.deviceCom2, nullptr);
    EXPECT_EQ(f.ports.printerPort, nullptr);
    EXPECT_EQ(f.ports.sessionPort[1], nullptr);
    EXPECT_EQ(f.ports.portHandle[1], kPortSlotNone);
    EXPECT_EQ(f.ports.sessionPort[0], &f.Com1());
    // Nothing more reaches the closed device.
    f.activeSession.Set(1);
    // Keys go to the active session, so session 2 has to be made active first; otherwise the key
    // would go to COM1 and show nothing about COM2.
    f.Keys("x");
    EXPECT_EQ(f.Com2().Written(), "");
  }
}

TEST(ApplyLineSettings, FailedTimeoutsLeaveTheDeviceInUse) {
  PortsFixture f;
  // Timeouts are not essential to the line: unlike a refused line state, their failure neither
  // closes the device nor clears its pointer.
  f.Com1().failTimeouts = true;
  f.ports.ApplyLineSettings(f.ports.deviceCom1, 0);
  EXPECT_TRUE(f.Com1().IsOpen());
  EXPECT_EQ(f.ports.deviceCom1, &f.Com1());
}

TEST(SetupPrinterLine, FixedSettingsAndRefusal) {
  PortsFixture f;
  f.Lpt1().lineState.speed = 300;
  f.Lpt1().lineState.dataBits = 7;
  f.Lpt1().lineState.stopBits = 2;
  f.ports.SetupPrinterLine();
  EXPECT_EQ(f.Lpt1().lineState.speed, 9600u);
  EXPECT_EQ(f.Lpt1().lineState.dataBits, 8);
  EXPECT_EQ(f.Lpt1().lineState.stopBits, 1);
  EXPECT_EQ(f.Lpt1().timeouts.writeMultiplier, 1u);

  // A refused read drops the printer line and its route, so route 1 first puts the printer on
  // LPT1. The COM lines are stricter: there a refused write closes the device too.
  PortsFixture g;
  g.Param(0, Param::PortRoute) = 1;
  g.ports.AssignPorts();
  g.Lpt1().failLineStateRead = true;
  g.ports.SetupPrinterLine();
  EXPECT_EQ(g.ports.deviceLpt1, nullptr);
  EXPECT_EQ(g.ports.printerPort, nullptr);

  PortsFixture h;  // a refused write is ignored
  h.Lpt1().failLineStateWrite = true;
  h.ports.SetupPrinterLine();
  EXPECT_EQ(h.ports.deviceLpt1, &h.Lpt1());
}

TEST(AssignPorts, RoutingTable) {
  // These values index devices and slots below. SAME stands for the port held before the call,
  // which is COM2, so it shares COM2's entries.
  enum { C1, C2, LP, NONE, SAME };
  struct Case { int route1, route2, secondSession; int port1, printer, port2; bool enabled2; };
  // Unknown routes 5 and -1 treat the sessions differently: session 1 and the printer keep what
  // they had, while session 2 gets no port.
  const Case cases[] = {
      {0, 0, 0, C1, NONE, C1, false}, {1, 1, 1, C1, LP, C1, true},
      {2, 2, 1, C1, C2, C1, true},    {3, 3, 1, C2, LP, C2, true},
      {4, 4, 5, C2, NONE, C2, true},  {5, 5, 1, SAME, SAME, NONE, true},
      {-1, -1, 1, SAME, SAME, NONE, true},
  };
  for (const Case& c : cases) {
    PortsFixture f;
    // Before: session 1 on COM2 with the printer on COM2 (route 2 from another start).
    f.ports.sessionPort[0] = f.ports.deviceCom2;
    f.ports.printerPort = f.ports.deviceCom2;
    f.Param(0, Param::PortRoute) = c.route1;
    f.Param(1, Param::PortRoute) = c.route2;
    f.Param(0, Param::SecondSession) = c.secondSession;
    f.ports.AssignPorts();
    Device* const devices[] = {&f.Com1(), &f.Com2(), &f.Lpt1(), nullptr, &f.Com2()};
    // The LPT1 entry only keeps the two arrays in step, as no row routes a session to LPT1.
    const int slots[] = {kPortSlotCom1, kPortSlotCom2, kPortSlotNone, kPortSlotNone, kPortSlotCom2};
    EXPECT_EQ(f.ports.sessionPort[0], devices[c.port1]) << c.route1;
    EXPECT_EQ(f.ports.printerPort, devices[c.printer]) << c.route1;
    EXPECT_EQ(f.ports.sessionPort[1], devices[c.port2]) << c.route2;
    EXPECT_TRUE(f.ports.sessionEnabled[0]);
    // Any nonzero SecondSession enables session 2, as the row with 5 shows. Its port is assigned
    // even when it is disabled: the first row expects COM1 there.
    EXPECT_EQ(f.ports.sessionEnabled[1], c.enabled2);
    EXPECT_EQ(f.ports.portHandle[0], slots[c.port1]);
    EXPECT_EQ(f.ports.portHandle[1], slots[c.port2]);
  }
}

// Each host device is told the rows of the session routed to it; one both sessions
// use takes session 1's, one no session uses is not told.
TEST(TellPageRows, EachDeviceGetsTheRowsOfTheSessionRoutedToIt) {
  struct Case {
    int route1, route2;
    int com1Rows, com2Rows;  // 0: not told
  };
  // In the second row the sessions are crossed: session 1 on COM2 gives it 24 rows, session 2 on
  // COM1 gives that 42. With routes 0 and 2 both are on COM1, which takes session 1's 24. Route 7
  // is unknown, so session 2 has no device and its 42 rows are told to none.
  const Case cases[] = {
      {1, 3, 24, 42}, {4, 0, 42, 24}, {0, 2, 24, 0}, {3, 4, 0, 24}, {0, 7, 24, 0},
  };
  for (const Case& c : cases) {
    PortsFixture f;
    f.Param(1, Param::PageRows) = 2;  // 42 rows
    // Initialise follows the parameter so that session 2's page has 42 rows before they are told;
    // session 1 keeps its 24.
    f.sessions[1].Initialise();
    f.Param(0, Param::PortRoute) = c.route1;
    f.Param(1, Param::PortRoute) = c.route2;
    f.ports.AssignPorts();
    f.ports.TellPageRows();
    EXPECT_EQ(f.Com1().pageRows, c.com1Rows) << c.route1 << " " << c.route2;
    EXPECT_EQ(f.Com2().pageRows, c.com2Rows) << c.route1 << " " << c.route2;
  }
}

TEST(AssignPorts, RouteToAnUnopenedDeviceGivesNoPort) {
  PortsFixture f;
  f.opener.failing = {DeviceName::Com2};
  f.ports.OpenDevices(f.opener);
  // Routes 3 and 4 both name COM2, and there is no falling back to COM1, although that one did
  // open.
  f.Param(0, Param::PortRoute) = 3;
  f.Param(1, Param::PortRoute) = 4;
  f.ports.AssignPorts();
  EXPECT_EQ(f.ports.sessionPort[0], nullptr);
  EXPECT_EQ(f.ports.printerPort, nullptr);  // LPT1 was never opened
  EXPECT_EQ(f.ports.portHandle[0], kPortSlotNone);
  f.ports.ReceiveStep(0);  // reading or writing a none port does nothing
  f.Keys("abc");
  // Keys for a session without a port are dropped before they are recorded as transmitted, not
  // kept for later.
  EXPECT_EQ(f.services.transmitted[0], "");
}

}  // namespace
}  // namespace pxterm
