// The transmit path: key click, keyboard lock, block mode, the transmit log, raw
// sends, break lengths and the exit-code matcher.
#include <gtest/gtest.h>

#include "support/PortsFixture.h"

namespace pxterm {
namespace {

using testing::PortsFixture;

TEST(SendKeys, LockAndBlockModeDecideWhatIsSentShownAndLogged) {
  // Lock only matters outside block mode: with commMode 0 a locked keyboard sends nothing, while
  // commMode 2 and 3 show the keys on the screen and send nothing, locked or not. The log takes
  // the typed keys in each case, so it holds "hi" even when the port got nothing.
  struct Case { bool locked; int commMode; std::string sent, shown; };
  const Case cases[] = {
      {false, 0, "hi", ""}, {false, 1, "hi", ""},
      {true, 0, "", ""},    {false, 2, "", "hi"}, {true, 3, "", "hi"},
  };
  for (const Case& c : cases) {
    PortsFixture f;
    if (c.locked) f.Feed(0, "\x1b[2h");  // KAM
    f.Param(0, Param::CommMode) = c.commMode;
    f.Keys("hi");
    EXPECT_EQ(f.Com1().Written(), c.sent) << c.locked << c.commMode;
    EXPECT_EQ(f.services.transmitted[0], "hi");
    EXPECT_EQ(f.Row(0, 0), c.shown);
  }
}

TEST(SendKeys, GoesToTheActiveSession) {
  PortsFixture f;
  f.Param(1, Param::PortRoute) = 3;  // session 2 on COM2
  // The new route takes effect through AssignPorts, so it must run after the parameter is set and
  // before the keys.
  f.ports.AssignPorts();
  f.Keys("a");
  f.activeSession.Set(1);
  f.Keys("b");
  EXPECT_EQ(f.Com1().Written(), "a");
  EXPECT_EQ(f.Com2().Written(), "b");
  EXPECT_EQ(f.services.transmitted[1], "b");
}

TEST(SendKeys, OneWritePerCall) {
  PortsFixture f;
  f.Keys("\x1b[A");
  // The three bytes of the cursor key must reach the port as one write, not byte by byte.
  EXPECT_EQ(f.Com1().writes, std::vector<std::string>{"\x1b[A"});
}

TEST(SendRaw, SentAndLoggedWithoutLockEchoOrMatching) {
  PortsFixture f;
  f.ports.SetExitCode("quit123");
  f.Feed(0, "\x1b[2h");  // KAM
  f.Param(0, Param::CommMode) = 2;
  f.ports.ArmExitCode();
  const std::uint8_t bytes[] = {'q', 'u'};
  f.ports.SendRaw(bytes, 2);
  EXPECT_EQ(f.Com1().Written(), "qu");
  EXPECT_EQ(f.services.transmitted[0], "qu");
  EXPECT_EQ(f.Row(0, 0), "");
  // The two bytes begin the armed code, yet the match position stays where arming put it.
  EXPECT_EQ(f.ports.exitMatch, 1);
}

TEST(SendBreak, LengthByCodeAndByTheDeviceInUse) {
  struct Case { int route; int code1, code2; std::uint32_t elapsed; };
  // The device in use picks the code: route 4 breaks on COM2, so its code 3 gives 500 ms and
  // COM1's code 1 is ignored. Codes 0 and 4 give no break.
  const Case cases[] = {
      {0, 1, 3, 170}, {0, 2, 0, 250}, {0, 3, 0, 500}, {0, 0, 3, 0}, {0, 4, 3, 0},
      {4, 1, 3, 500}, {4, 3, 0, 0},
  };
  for (const Case& c : cases) {
    // The tick starts 100 ms before its wrap. A 170 ms break ends at tick 69, and the unsigned
    // difference is still 170.
    PortsFixture f(0xFFFFFFFFu - 100);
    f.Param(0, Param::PortRoute) = c.route;
    f.Param(0, Param::Port1BreakLength) = c.code1;
    f.Param(0, Param::Port2BreakLength) = c.code2;
    f.ports.AssignPorts();
    const Tick before = f.clock.Now();
    f.ports.SendBreak();
    EXPECT_EQ(f.clock.Now() - before, c.elapsed) << c.route << c.code1 << c.code2;
    LoopbackDevice& used = c.route == 0 ? f.Com1() : f.Com2();
    // A zero length must leave the line untouched, not switch the break on and straight off.
    const std::vector<std::string> expected =
        c.elapsed ? std::vector<std::string>{"break 1", "break 0"} : std::vector<std::string>{};
    EXPECT_EQ(used.events, expected);
  }
}

TEST(ExitCode, SevenCharactersAfterCtrlX) {
  struct Case { std::vector<std::string> keys; bool armFirst; bool exits; };
  // Matching goes by character, not by call, so the code may come in one piece or seven. A wrong
  // character disarms: after "sex", the remaining "cret7" does not complete it.
  const Case cases[] = {
      {{"s", "e", "c", "r", "e", "t", "7"}, true, true},
      {{"secret7"}, true, true},
      {{"s", "e", "c", "r", "e", "t"}, true, false},
      {{"s", "e", "x", "r", "e", "t", "7"}, true, false},  // wrong in the middle
      {{"s", "e", "x", "c", "r", "e", "t", "7"}, true, false},
      {{"\x1b[A", "secret7"}, true, false},  // a sequence starting wrong disarms
      {{"secret7"}, false, false},
  };
  for (const Case& c : cases) {
    PortsFixture f;
    f.ports.SetExitCode("secret7");
    if (c.armFirst) f.ports.ArmExitCode();
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_FALSE(f.services.exitTyped) << "before key " << i;
      f.Keys(c.keys[i]);
    }
    EXPECT_EQ(f.services.exitTyped, c.exits) << c.keys.size();
    // The typed characters went to the host like any others.
    std::string all;
    for (const std::string& k : c.keys) all += k;
    EXPECT_EQ(f.Com1().Written(), all);
  }
}

TEST(ExitCode, RearmsOnCtrlXAndRunsUnderLockAndWithoutAPort) {
  PortsFixture f;
  f.ports.SetExitCode("secret7");
  f.ports.ArmExitCode();
  f.Keys("sex");
  // The x has disarmed the matcher; arming again starts from the first character. "secr" then
  // counts though the lock keeps it from the port, and "et7" completes the code with no port at
  // all.
  f.ports.ArmExitCode();
  f.Feed(0, "\x1b[2h");  // KAM
  f.Keys("secr");
  EXPECT_EQ(f.Com1().Written(), "sex");
  f.ports.sessionPort[0] = nullptr;  // no host port: nothing sent or logged
  f.Keys("et7");
  EXPECT_EQ(f.services.transmitted[0], "sexsecr");
  EXPECT_TRUE(f.services.exitTyped);
}

TEST(ExitCode, AnEmptyCodeNeverMatches) {
  PortsFixture f;
  f.ports.ArmExitCode();
  // One byte more than a full code of seven, with no code set: the matcher must end at 0 and not
  // report an exit.
  const std::uint8_t zeros[8] = {};
  f.ports.SendKeys(zeros, 8);
  EXPECT_FALSE(f.services.exitTyped);
  EXPECT_EQ(f.ports.exitMatch, 0);
}

}  // namespace
}  // namespace pxterm
