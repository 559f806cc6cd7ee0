// The keys that act locally: Hold Screen by the flow-control code, soft reset and
// setup, Pause with its modifiers, printer mode, print screen with the Shift grace,
// the session toggle, keypad Enter as the transmit key in block mode, the backlight
// on every key press, and Ctrl+X with the exit code.
#include <gtest/gtest.h>

#include "KeyboardFixture.h"

namespace pxterm {
namespace {

TEST(HoldScreen, EngagesByTheFlowControlCodeOfTheActiveSessionsPort) {
  struct Case { int flow; bool held; std::string onWrite, offWrite; std::vector<std::string> dtr; };
  // Codes 1, 3 and 4 hold with XOFF and release with XON. Code 2 uses the DTR line and writes no
  // bytes, and codes 0 and 5 do not hold at all. The status is refreshed on both presses even when
  // nothing is held.
  const Case cases[] = {
      {0, false, "", "", {}},
      {1, true, "\x13", "\x11", {}},
      {3, true, "\x13", "\x11", {}},
      {4, true, "\x13", "\x11", {}},
      {2, true, "", "", {"dtr 0", "dtr 1"}},
      {5, false, "", "", {}},
  };
  for (const Case& c : cases) {
    KeyboardFixture f;
    f.Param(0, Param::Port1ReceiveFlow) = c.flow;
    // Only the events of the two key presses may be compared, so whatever was recorded while the
    // port was set up is dropped. The written bytes are cleared between the presses for the same
    // reason.
    f.Com1().events.clear();
    f.Down("ScrollLock");
    EXPECT_EQ(f.sessions[0].held, c.held ? 1 : 0) << c.flow;
    EXPECT_EQ(f.Sent(), c.onWrite) << c.flow;
    f.Com1().ClearWritten();
    f.Down("ScrollLock");
    EXPECT_EQ(f.sessions[0].held, 0) << c.flow;
    EXPECT_EQ(f.Sent(), c.held ? c.offWrite : c.onWrite) << c.flow;
    EXPECT_EQ(f.Com1().events, c.dtr) << c.flow;
    EXPECT_EQ(f.keyboard.calls, (std::vector<std::string>{"status 0", "status 0"})) << c.flow;
  }
}

TEST(HoldScreen, SecondSessionUsesItsOwnPortsFlowCode) {
  KeyboardFixture f;
  f.Param(1, Param::PortRoute) = 3;
  f.ports.AssignPorts();
  f.activeSession.Set(1);
  // Both ports' flow codes are kept under index 0, whichever session uses the port. Port 1 gets
  // the code that does not hold, so reading the wrong port's code would leave session 1 running.
  f.Param(0, Param::Port1ReceiveFlow) = 0;
  f.Param(0, Param::Port2ReceiveFlow) = 1;
  f.Down("ScrollLock");
  EXPECT_EQ(f.sessions[1].held, 1);
  EXPECT_EQ(f.sessions[0].held, 0);
  EXPECT_EQ(f.Com2().Written(), "\x13");
  EXPECT_EQ(f.keyboard.calls, std::vector<std::string>{"status 1"});
}

TEST(HoldScreen, XoffReachesTheHostUnderKeyboardLockAndInBlockMode) {
  for (int variant = 0; variant < 2; ++variant) {
    KeyboardFixture f;
    f.Param(0, Param::Port1ReceiveFlow) = 1;
    // Each variant sets one state that affects ordinary typing. XOFF has to get past both, since
    // it steers the line and is not typed data; in block mode typed data would go to the screen.
    if (variant == 0) f.sessions[0].keyboardLocked = 1;
    if (variant == 1) f.Param(0, Param::CommMode) = 2;
    f.Down("ScrollLock");
    EXPECT_EQ(f.Sent(), "\x13") << variant;
    EXPECT_EQ(f.services.transmitted[0], "\x13") << variant;
    EXPECT_EQ(f.sessions[0].cursorCol, 0) << variant << ": not fed to the screen";
  }
}

TEST(ScrollLock, ShiftSoftResetsAndCtrlRunsSetup) {
  KeyboardFixture f;
  // With this flow code a plain Scroll Lock would hold the session and send XOFF. The last two
  // checks therefore prove that Shift or Ctrl keeps the key from acting as Hold Screen. With both
  // pressed, Ctrl wins and setup runs.
  f.Param(0, Param::Port1ReceiveFlow) = 1;
  f.Param(0, Param::AutoWrap) = 1;
  f.sessions[0].insertMode = 1;
  f.Down("ScrollLock", true, false);
  EXPECT_EQ(f.Param(0, Param::AutoWrap), 0);
  EXPECT_EQ(f.sessions[0].insertMode, 0);
  f.Down("ScrollLock", false, true);
  f.Down("ScrollLock", true, true);
  EXPECT_EQ(f.keyboard.calls, (std::vector<std::string>{"setup", "setup"}));
  EXPECT_EQ(f.sessions[0].held, 0);
  EXPECT_EQ(f.Sent(), "");
}

TEST(Pause, ModifiersChooseAnswerbackBreakOrBlockModeSwap) {
  struct Case { bool shift, ctrl; int commBefore, commAfter; bool answerback, brk; };
  // Shift alone sends the answerback, Ctrl alone sends a break, and both together swap
  // communication modes 0 and 2. Modes 1 and 3 have no partner in the swap and stay as they are.
  const Case cases[] = {
      {false, false, 0, 0, false, false},
      {true, false, 0, 0, true, false},
      {false, true, 0, 0, false, true},
      {true, true, 0, 2, false, false},
      {true, true, 2, 0, false, false},
      {true, true, 1, 1, false, false},  // character mode with local echo stays
      {true, true, 3, 3, false, false},
  };
  for (const Case& c : cases) {
    KeyboardFixture f;
    f.Param(0, Param::CommMode) = c.commBefore;
    f.Param(0, Param::Port1BreakLength) = 1;
    f.parameters->Text(0, Param::AnswerbackMessage) = L"ID42";
    f.Com1().events.clear();
    const Tick start = f.clock.Now();
    f.Down("Pause", c.shift, c.ctrl);
    EXPECT_EQ(f.Param(0, Param::CommMode), c.commAfter) << c.shift << c.ctrl << c.commBefore;
    EXPECT_EQ(f.callouts.replies, c.answerback ? "ID42" : "") << c.shift << c.ctrl;
    const std::vector<std::string> breakEvents{"break 1", "break 0"};
    EXPECT_EQ(f.Com1().events, c.brk ? breakEvents : std::vector<std::string>{})
        << c.shift << c.ctrl;
    // The virtual clock moves on inside the key-down: both break events are recorded and 170 ms
    // have gone by before Down returns. The other combinations take no time.
    EXPECT_EQ(f.clock.Now() - start, c.brk ? 170u : 0u);
  }
}

TEST(Pause, RecognisedByItsVirtualKeyWhateverTheCode) {
  KeyboardFixture f;
  // The copied state and the platform's toggle disagree on purpose. Handling the key as Num Lock
  // would copy the toggle and turn the state to 0. Shift and Ctrl are held so that Pause leaves a
  // trace, the change of mode from 0 to 2.
  f.translator.state.numLockOn = 1;
  f.keyboard.numLock = false;
  f.DownKey(kVkPause, KeyCode::NumLock, true, true);
  EXPECT_EQ(f.translator.state.numLockOn, 1) << "not taken for Num Lock";
  EXPECT_EQ(f.Param(0, Param::CommMode), 2);
}

TEST(PrinterMode, CtrlPrtScSwapsAutoPrintOnlyBetweenOffAndOn) {
  struct Case { bool ctrl; int before, after; };
  const Case cases[] = {{true, 0, 1}, {true, 1, 0}, {true, 2, 2}, {false, 0, 0}, {false, 1, 1}};
  for (const Case& c : cases) {
    KeyboardFixture f;
    f.Param(0, Param::PrinterMode) = c.before;
    f.Down("PrtSc", false, c.ctrl);
    EXPECT_EQ(f.Param(0, Param::PrinterMode), c.after) << c.ctrl << c.before;
    EXPECT_EQ(f.Sent(), "");
  }
}

TEST(PrintScreen, PrintsTheRegionOrTheRowsInViewOfThePage) {
  struct Case {
    const char* title;
    int extent, pageRows, page, viewTop, areaRows, top, bottom;
    std::string call;
  };
  // Printed rows are numbered through all pages, 52 to a page. Page 2 seen from row 10 in an area
  // of 12 rows gives 104 + 10 = 114 to 104 + 21 = 125. In the last case 24 rows from row 4 would
  // end at 27, so the end is held at the page's last row, 23.
  const Case cases[] = {
      {"scrolling region", 0, 0, 0, 0, 24, 3, 20, "print 0 3 20"},
      {"region of page 1", 0, 0, 1, 0, 24, 0, 23, "print 0 52 75"},
      {"view of a page as tall as the area", 1, 0, 0, 0, 24, 0, 23, "print 0 0 23"},
      {"view at the bottom of a tall page", 1, 4, 0, 24, 24, 0, 47, "print 0 24 47"},
      {"view in a short area", 1, 4, 2, 10, 12, 0, 47, "print 0 114 125"},
      {"view reaching past the page", 1, 0, 0, 4, 24, 0, 23, "print 0 4 23"},
  };
  for (const Case& c : cases) {
    KeyboardFixture f;
    f.Param(0, Param::PrintExtent) = c.extent;
    f.Param(0, Param::PageRows) = c.pageRows;
    // Initialise sizes the pages from PageRows, so that parameter comes first. The page, view and
    // margins are set afterwards so that Initialise cannot replace them.
    f.sessions[0].Initialise();
    f.sessions[0].page = c.page;
    f.sessions[0].viewTop = c.viewTop;
    f.sessions[0].topMargin[c.page] = c.top;
    f.sessions[0].bottomMargin[c.page] = c.bottom;
    f.keyboard.areaRows[0] = c.areaRows;
    f.Down("LeftShift", true, true);
    f.Down("KPDot", true, true);
    EXPECT_EQ(f.keyboard.calls, std::vector<std::string>{c.call}) << c.title;
    EXPECT_EQ(f.Sent(), "") << c.title;
  }
}

TEST(PrintScreen, ShiftCountsForFiveMillisecondsAfterItsReleaseWithNumLockOn) {
  struct Case { bool numLock; std::uint32_t after; bool prints; };
  // With Num Lock on, a PC keyboard reports Shift as released just before a shifted keypad key, so
  // the key-down arrives without Shift. The grace makes up for that: 5 ms still counts and 6 ms
  // does not. With Num Lock off there is no grace, even at 0 ms.
  const Case cases[] = {{true, 0, true}, {true, 5, true}, {true, 6, false}, {false, 0, false}};
  for (const Case& c : cases) {
    KeyboardFixture f;
    f.translator.state.numLockOn = c.numLock;
    f.Down("LeftShift", true);
    f.Up("LeftShift");
    f.clock.Advance(c.after);
    f.Down("KPDot", false, true);
    EXPECT_EQ(!f.keyboard.calls.empty(), c.prints) << c.numLock << " " << c.after;
  }
}

TEST(PrintScreen, OneShiftKeyStillDownKeepsShiftHeld) {
  KeyboardFixture f;
  f.Down("LeftShift", true);
  f.Down("RightShift", true);
  f.Up("LeftShift");
  // Waiting 100 ms rules out the grace after the release, so the first print depends on the right
  // Shift key still being down. The second wait does the same once both are up.
  f.clock.Advance(100);
  f.Down("KPDot", true, true);
  EXPECT_EQ(f.keyboard.calls.size(), 1u);
  f.keyboard.calls.clear();
  f.Up("RightShift");
  f.clock.Advance(100);
  f.Down("KPDot", false, true);
  EXPECT_TRUE(f.keyboard.calls.empty());
}

TEST(SessionToggle, CtrlKeypadEnterSwitchesOnlyWithTheSecondSession) {
  for (int second : {0, 1, 2}) {
    KeyboardFixture f;
    f.Param(0, Param::SecondSession) = second;
    // Both flags are cleared because a switch must redraw both sessions, not just the one that
    // becomes active. The values 0 and 2 show that nothing but 1 counts as having a second
    // session.
    f.sessions[0].redrawAll = f.sessions[1].redrawAll = 0;
    f.Down("KPEnter", false, true);
    const bool switched = second == 1;
    EXPECT_EQ(f.activeSession.Index(), switched ? 1 : 0) << second;
    EXPECT_EQ(f.sessions[0].redrawAll, switched ? 1 : 0) << second;
    EXPECT_EQ(f.sessions[1].redrawAll, switched ? 1 : 0) << second;
    EXPECT_EQ(f.keyboard.calls, switched ? std::vector<std::string>{"layout"}
                                         : std::vector<std::string>{})
        << second;
    EXPECT_EQ(f.Sent(), "") << second;
    if (switched) {
      f.Down("KPEnter", false, true);
      EXPECT_EQ(f.activeSession.Index(), 0);
    }
  }
}

TEST(BlockMode, KeypadEnterIsTheTransmitKey) {
  KeyboardFixture f;
  f.Param(0, Param::CommMode) = 2;
  f.Param(0, Param::NewLineMode) = 1;
  // With transmitOnKey at 0 the key only sends ESC S and leaves the request pending. With 1, in
  // the second half, the block goes out at once through the callouts, nothing is written to the
  // port as typed data, and no request remains.
  f.sessions[0].transmitOnKey = 0;
  f.Down("KPEnter");
  EXPECT_EQ(f.Sent(), "\x1bS") << "only the transmit request";
  EXPECT_EQ(f.sessions[0].transmitRequested, 1);
  EXPECT_EQ(f.callouts.replies, "");

  KeyboardFixture g;
  g.Param(0, Param::CommMode) = 2;
  g.sessions[0].transmitOnKey = 1;
  for (char c : std::string("HELLO")) g.sessions[0].WriteChar(static_cast<std::uint8_t>(c));
  g.Down("KPEnter");
  EXPECT_EQ(g.Sent(), "");
  EXPECT_EQ(g.sessions[0].transmitRequested, 0);
  EXPECT_NE(g.callouts.replies.find("HELLO"), std::string::npos) << "the block went out";
}

// Block mode with local echo shows typed data through the parser like block mode,
// without a second echo of the keyboard's own, and keypad Enter is an ordinary key.
TEST(BlockMode, WithLocalEchoTypedDataShowsOnceAndKeypadEnterIsNoTransmitKey) {
  KeyboardFixture f;
  f.Param(0, Param::CommMode) = kCommBlockEcho;
  // At 0 a transmit key would set transmitRequested, so the last check shows that keypad Enter is
  // not one here. A second echo would make the row "aabb", and the carriage return takes the
  // cursor from column 2 back to 0.
  f.sessions[0].transmitOnKey = 0;
  f.Down("a");
  f.Down("b");
  f.Down("KPEnter");
  EXPECT_EQ(f.Sent(), "");
  EXPECT_EQ(f.Row(0, 0), "ab");
  EXPECT_EQ(f.sessions[0].cursorCol, 0) << "the CR went through the parser";
  EXPECT_EQ(f.sessions[0].transmitRequested, 0);
}

TEST(Backlight, EveryKeyDownSwitchesItOnAndKeyUpsDoNot) {
  KeyboardFixture f;
  f.Param(0, Param::AutoRepeat) = 1;
  f.Down("a");
  f.clock.Advance(150);
  f.Down("a", false, false, true);  // a program repeat
  f.Up("a");
  f.Down("F1");
  f.Up("F1");
  f.Down("LeftShift", true);
  // The four are the press of "a", its repeat, F1 and the Shift key. A modifier counts although it
  // sends nothing, and the two releases do not.
  EXPECT_EQ(f.keyboard.backlights, 4);
}

TEST(ExitCode, CtrlXThenTheSevenCharactersAsksToLeave) {
  KeyboardFixture f;
  f.ports.SetExitCode("letmein");
  f.Down("x", false, true);  // sends ^X; its character message arms the matcher
  // The key-down alone only sends the byte 0x18. The platform's character message is a separate
  // step that the fixture does not produce, so the test calls OnChar itself. The characters that
  // follow are matched on their way through the ports and still reach the host.
  EXPECT_TRUE(f.translator.OnChar(kCtrlX));
  for (char c : std::string("letmein")) f.Key(std::string(1, c));
  EXPECT_TRUE(f.ports.exitRequested);
  EXPECT_EQ(f.Sent(), "\x18letmein");
}

TEST(ExitCode, AWrongCharacterDisarmsUntilTheNextCtrlX) {
  KeyboardFixture f;
  f.ports.SetExitCode("letmein");
  f.translator.OnChar(kCtrlX);
  // The fourth character is wrong, which ends the match. The complete code typed afterwards has no
  // effect until OnChar arms the matcher again.
  for (char c : std::string("letxein")) f.Key(std::string(1, c));
  EXPECT_FALSE(f.ports.exitRequested);
  for (char c : std::string("letmein")) f.Key(std::string(1, c));
  EXPECT_FALSE(f.ports.exitRequested) << "not armed without Ctrl+X";
  f.translator.OnChar(kCtrlX);
  f.Key("Left");  // a sequence beginning with ESC disarms too
  for (char c : std::string("letmein")) f.Key(std::string(1, c));
  EXPECT_FALSE(f.ports.exitRequested);
  f.translator.OnChar(kCtrlX);
  for (char c : std::string("letmein")) f.Key(std::string(1, c));
  EXPECT_TRUE(f.ports.exitRequested);
}

TEST(ExitCode, OnlyCtrlXIsConsumed) {
  KeyboardFixture f;
  EXPECT_FALSE(f.translator.OnChar('x'));
  EXPECT_FALSE(f.translator.OnChar(13));
  // exitMatch is 0 while the matcher is disarmed and 1 once Ctrl+X has armed it. The other
  // characters answer false and leave it untouched.
  EXPECT_EQ(f.ports.exitMatch, 0);
  EXPECT_TRUE(f.translator.OnChar(kCtrlX));
  EXPECT_EQ(f.ports.exitMatch, 1);
}

}  // namespace
}  // namespace pxterm
