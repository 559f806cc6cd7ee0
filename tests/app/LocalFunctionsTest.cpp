// The keys that act locally, pressed on the key translator and carried out by the
// application's local functions: Hold Screen by the flow-control code, soft reset
// and setup, Pause with its modifiers, printer mode, print screen with the Shift
// grace, pages, insert mode and the view, the session toggle, keypad Enter as the
// transmit key in block mode, the backlight on every key press, and Ctrl+X with
// the exit code.
#include <gtest/gtest.h>

#include "app/LocalFunctions.h"
#include "support/KeyboardFixture.h"

namespace pxterm {
namespace {

// The key translator's local functions go to the application's, on a display of
// the fixture's sessions; setup is recorded ("setup").
struct LocalFunctionsFixture : KeyboardFixture {
  LocalFunctionsFixture() {
    // The body runs after all members are built, so functions exists by the time a key can reach
    // it. The lambda keeps this, so a fixture must stay where it was constructed.
    keyboard.carryOut = [this](LocalFunction function) { functions.Run(function); };
  }
  // Returns a reference to an array of exactly two sessions, the form in which Display and
  // LocalFunctions are handed them below. The cast only changes the type and copies nothing, so a
  // test that changes sessions[0] changes the same object.
  Session (&Sessions())[2] { return *reinterpret_cast<Session(*)[2]>(sessions); }
  // Whether the session's status line was asked to be drawn whole; asks no more.
  bool StatusRefreshed(int s) {
    // Reading clears the request, so a second call reports only what came in between. Some tests
    // call it just to drop requests left over from their preparation.
    const bool refreshed = display.statusRefresh[s] != 0;
    display.statusRefresh[s] = 0;
    return refreshed;
  }

  // Members are built in the order written, and display takes window and status while functions
  // takes display, so this order must stay. The other arguments belong to the base fixture and
  // exist already.
  Surface window{800, 600};
  StatusInputs status;
  Display display{window, Sessions(), *parameters, activeSession, clock, status};
  LocalFunctions functions{Sessions(), *parameters, activeSession,
                           ports,      display,     [this] { keyboard.calls.push_back("setup"); }};
};

// Two presses per code: the first engages the hold, the second releases it. Codes 1, 3 and 4 write
// XOFF (0x13) and then XON (0x11), code 2 moves DTR and writes nothing, and codes 0 and 5 hold
// nothing. The status line is asked for after both presses, even where nothing was held.
TEST(HoldScreen, EngagesByTheFlowControlCodeOfTheActiveSessionsPort) {
  struct Case { int flow; bool held; std::string onWrite, offWrite; std::vector<std::string> dtr; };
  const Case cases[] = {
      {0, false, "", "", {}},
      {1, true, "\x13", "\x11", {}},
      {3, true, "\x13", "\x11", {}},
      {4, true, "\x13", "\x11", {}},
      {2, true, "", "", {"dtr 0", "dtr 1"}},
      {5, false, "", "", {}},
  };
  for (const Case& c : cases) {
    LocalFunctionsFixture f;
    f.Param(0, Param::Port1ReceiveFlow) = c.flow;
    // Events are not cleared again between the presses, so the later comparison sees both: for
    // code 2, "dtr 0" from engaging and then "dtr 1" from releasing.
    f.Com1().events.clear();
    f.Down("ScrollLock");
    EXPECT_EQ(f.ports.Held(0), c.held) << c.flow;
    EXPECT_EQ(f.Sent(), c.onWrite) << c.flow;
    EXPECT_TRUE(f.StatusRefreshed(0)) << c.flow;
    f.Com1().ClearWritten();
    f.Down("ScrollLock");
    EXPECT_FALSE(f.ports.Held(0)) << c.flow;
    // Where nothing was held the second press must be as silent as the first, so the empty onWrite
    // serves for both.
    EXPECT_EQ(f.Sent(), c.held ? c.offWrite : c.onWrite) << c.flow;
    EXPECT_EQ(f.Com1().events, c.dtr) << c.flow;
    EXPECT_TRUE(f.StatusRefreshed(0)) << c.flow;
  }
}

TEST(HoldScreen, SecondSessionUsesItsOwnPortsFlowCode) {
  LocalFunctionsFixture f;
  // The second session is routed to port 2 before AssignPorts runs; the XOFF is later looked for
  // on Com2.
  f.Param(1, Param::PortRoute) = 3;
  f.ports.AssignPorts();
  f.activeSession.Set(1);
  // Both ports' flow codes are stored with session 0, even for the port that session 1 uses. Port
  // 1 gets code 0, which holds nothing, so a hold can only come from port 2's code.
  f.Param(0, Param::Port1ReceiveFlow) = 0;
  f.Param(0, Param::Port2ReceiveFlow) = 1;
  f.StatusRefreshed(0);
  f.StatusRefreshed(1);
  f.Down("ScrollLock");
  EXPECT_TRUE(f.ports.Held(1));
  EXPECT_FALSE(f.ports.Held(0));
  EXPECT_EQ(f.Com2().Written(), "\x13");
  EXPECT_TRUE(f.StatusRefreshed(1));
  EXPECT_FALSE(f.StatusRefreshed(0));
}

TEST(HoldScreen, XoffReachesTheHostUnderKeyboardLockAndInBlockMode) {
  // Variant 0 locks the keyboard by the host's own sequence, variant 1 selects block mode. The
  // XOFF must pass in both, since a hold that never reached the host would not stop its output.
  for (int variant = 0; variant < 2; ++variant) {
    LocalFunctionsFixture f;
    f.Param(0, Param::Port1ReceiveFlow) = 1;
    if (variant == 0) f.Feed(0, "\x1b[2h");  // KAM
    if (variant == 1) f.Param(0, Param::CommMode) = 2;
    f.Down("ScrollLock");
    EXPECT_EQ(f.Sent(), "\x13") << variant;
    EXPECT_EQ(f.services.transmitted[0], "\x13") << variant;
    EXPECT_EQ(f.sessions[0].Cursor().col, 0) << variant << ": not fed to the screen";
  }
}

TEST(ScrollLock, ShiftSoftResetsAndCtrlRunsSetup) {
  LocalFunctionsFixture f;
  // With flow code 1 a plain Hold Screen would write XOFF, so the empty output at the end shows
  // that the modified key never fell through to it.
  f.Param(0, Param::Port1ReceiveFlow) = 1;
  f.Param(0, Param::AutoWrap) = 1;
  f.Feed(0, "\x1b[4h");  // IRM
  f.Down("ScrollLock", true, false);
  EXPECT_EQ(f.Param(0, Param::AutoWrap), 0);
  EXPECT_EQ(f.sessions[0].Modes().insertMode, 0);
  f.Down("ScrollLock", false, true);
  f.Down("ScrollLock", true, true);
  EXPECT_EQ(f.keyboard.calls, (std::vector<std::string>{"setup", "setup"}));
  EXPECT_FALSE(f.ports.Held(0));
  EXPECT_EQ(f.Sent(), "");
}

// Shift alone sends the answerback, Ctrl alone a break, and both together swap CommMode between 0
// and 2 without doing either of the others. Modes 1 and 3 stay as they are, and plain Pause does
// none of this.
TEST(Pause, ModifiersChooseAnswerbackBreakOrBlockModeSwap) {
  struct Case { bool shift, ctrl; int commBefore, commAfter; bool answerback, brk; };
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
    LocalFunctionsFixture f;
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
    // The break is timed inside the key press itself: with length setting 1 the virtual clock has
    // moved on 170 ms when Down returns. The other combinations take no time.
    EXPECT_EQ(f.clock.Now() - start, c.brk ? 170u : 0u);
  }
}

TEST(Pause, RecognisedByItsVirtualKeyWhateverTheCode) {
  LocalFunctionsFixture f;
  // The translator's Num Lock state and the keyboard's are set to disagree, so that handling the
  // key as Num Lock would be noticeable. Both modifiers are held, hence the swap to block mode as
  // proof that it was taken for Pause.
  f.translator.state.numLockOn = 1;
  f.keyboard.numLock = false;
  f.DownKey(kVkPause, KeyCode::NumLock, true, true);
  EXPECT_EQ(f.translator.state.numLockOn, 1) << "not taken for Num Lock";
  EXPECT_EQ(f.Param(0, Param::CommMode), 2);
}

// Ctrl swaps 0 and 1 and leaves 2 alone; without Ctrl the setting does not move.
TEST(PrinterMode, CtrlPrtScSwapsAutoPrintOnlyBetweenOffAndOn) {
  struct Case { bool ctrl; int before, after; };
  const Case cases[] = {{true, 0, 1}, {true, 1, 0}, {true, 2, 2}, {false, 0, 0}, {false, 1, 1}};
  for (const Case& c : cases) {
    LocalFunctionsFixture f;
    f.Param(0, Param::PrinterMode) = c.before;
    f.Down("PrtSc", false, c.ctrl);
    EXPECT_EQ(f.Param(0, Param::PrinterMode), c.after) << c.ctrl << c.before;
    EXPECT_EQ(f.Sent(), "");
  }
}

// Extent 0 prints the scrolling region whatever the view, extent 1 the rows in view. Storage lines
// count 52 to a page: page 2 with view top 10 and a 12-row area gives 2 * 52 + 10 = 114 up to 114
// + 12 - 1 = 125. A view from row 4 over 24 rows would end at 27 and is cut at the page's last
// row, 23.
TEST(PrintScreen, PrintsTheRegionOrTheRowsInViewOfThePage) {
  struct Case {
    const char* title;
    int extent, pageRows, page, viewTop, areaRows, top, bottom;
    int first, last;  // the storage lines printed
  };
  const Case cases[] = {
      {"scrolling region", 0, 0, 0, 0, 24, 3, 20, 3, 20},
      {"region of page 1", 0, 0, 1, 0, 24, 0, 23, 52, 75},
      {"view of a page as tall as the area", 1, 0, 0, 0, 24, 0, 23, 0, 23},
      {"view at the bottom of a tall page", 1, 4, 0, 24, 24, 0, 47, 24, 47},
      {"view in a short area", 1, 4, 2, 10, 12, 0, 47, 114, 125},
      {"view reaching past the page", 1, 0, 0, 4, 24, 0, 23, 4, 23},
  };
  for (const Case& c : cases) {
    LocalFunctionsFixture f;
    f.Param(0, Param::PrintExtent) = c.extent;
    f.Param(0, Param::PageRows) = c.pageRows;
    // Initialise comes after PageRows is set, so that the session takes up the new page height
    // before the page, margins and view are chosen.
    f.sessions[0].Initialise();
    f.sessions[0].ShowPage(c.page);
    // The table counts rows from 0, the margin sequence from 1.
    f.Feed(0, "\x1b[" + std::to_string(c.top + 1) + ";" + std::to_string(c.bottom + 1) + "r");
    f.display.viewTop[0] = c.viewTop;
    f.display.areaRows[0] = c.areaRows;
    f.Down("LeftShift", true, true);
    f.Down("KPDot", true, true);
    const std::vector<std::pair<int, int>> printed{{c.first, c.last}};
    EXPECT_EQ(f.callouts.prints, printed) << c.title;
    EXPECT_EQ(f.Sent(), "") << c.title;
  }
}

// With Num Lock on, Windows reports Shift as released just before a keypad key pressed under it,
// so a fresh release still counts. The limit is inclusive: 5 ms prints, 6 ms does not. With Num
// Lock off there is no grace, even at 0 ms.
TEST(PrintScreen, ShiftCountsForFiveMillisecondsAfterItsReleaseWithNumLockOn) {
  struct Case { bool numLock; std::uint32_t after; bool prints; };
  const Case cases[] = {{true, 0, true}, {true, 5, true}, {true, 6, false}, {false, 0, false}};
  for (const Case& c : cases) {
    LocalFunctionsFixture f;
    f.translator.state.numLockOn = c.numLock;
    f.Down("LeftShift", true);
    f.Up("LeftShift");
    f.clock.Advance(c.after);
    // Shift is passed as up here, so only the remembered release can make this a print.
    f.Down("KPDot", false, true);
    EXPECT_EQ(!f.callouts.prints.empty(), c.prints) << c.numLock << " " << c.after;
  }
}

TEST(PrintScreen, OneShiftKeyStillDownKeepsShiftHeld) {
  LocalFunctionsFixture f;
  f.Down("LeftShift", true);
  f.Down("RightShift", true);
  f.Up("LeftShift");
  // A wait of 100 ms is far beyond the 5 ms grace, so the print below rests on the right Shift key
  // still being down and not on the left one's release.
  f.clock.Advance(100);
  f.Down("KPDot", true, true);
  EXPECT_EQ(f.callouts.prints.size(), 1u);
  f.callouts.prints.clear();
  f.Up("RightShift");
  f.clock.Advance(100);
  f.Down("KPDot", false, true);
  EXPECT_TRUE(f.callouts.prints.empty());
}

TEST(Keypad, CtrlWithKeypadZeroToThreeSelectsAPageAndSendsNothing) {
  struct Case {
    const char* key;
    int page;
  };
  const Case cases[] = {{"KP0", 0}, {"KP1", 1}, {"KP2", 2}, {"KP3", 3}};
  for (const Case& c : cases) {
    LocalFunctionsFixture f;
    // Starting on page 4 makes even keypad 0 a real change, and redrawAll is cleared so that the 1
    // found afterwards comes from the key.
    f.sessions[0].ShowPage(4);
    f.sessions[0].redrawAll = 0;
    f.Down(c.key, false, true);
    EXPECT_EQ(f.sessions[0].Cursor().page, c.page) << c.key;
    EXPECT_EQ(f.sessions[0].redrawAll, 1) << c.key;
    EXPECT_EQ(f.Sent(), "") << c.key;
  }
  LocalFunctionsFixture f;
  f.translator.state.numLockOn = 1;
  f.Down("KP5", false, true);
  EXPECT_EQ(f.Sent(), "5") << "other keypad keys ignore Ctrl";
  EXPECT_EQ(f.sessions[0].Cursor().page, 0);
}

TEST(EditKeys, CtrlKeysToggleInsertModeAndMovePages) {
  LocalFunctionsFixture f;
  f.Param(0, Param::PageMode) = 1;
  f.Down("Insert", false, true);
  EXPECT_EQ(f.sessions[0].Modes().insertMode, 1);
  f.Down("Insert", false, true);
  EXPECT_EQ(f.sessions[0].Modes().insertMode, 0);
  // PgUp raises the page number and PgDn lowers it: 0 to 2 in two presses, then back to 1.
  f.Down("PgUp", false, true);
  f.Down("PgUp", false, true);
  EXPECT_EQ(f.sessions[0].Cursor().page, 2);
  f.Down("PgDn", false, true);
  EXPECT_EQ(f.sessions[0].Cursor().page, 1);
  f.Down("Home", false, true);
  f.Down("Left", false, true);
  EXPECT_EQ(f.Sent(), "") << "Ctrl with the editing keys sends nothing";
}

TEST(EditKeys, CtrlDownAndUpMoveTheViewOverATallPage) {
  LocalFunctionsFixture f;
  f.Param(0, Param::PageRows) = 4;  // 48 rows
  f.sessions[0].Initialise();
  // The limits below follow from this height: 48 rows on a 24-row area put the lowest view top at
  // 48 - 24 = 24, so thirty presses stop there.
  ASSERT_EQ(f.sessions[0].Rows(), 48);
  for (int i = 0; i < 30; ++i) f.Down("Down", false, true);
  EXPECT_EQ(f.display.viewTop[0], 24) << "page row 47 comes into view and no further";
  f.sessions[0].redrawAll = 0;
  f.Down("Up", false, true);
  EXPECT_EQ(f.display.viewTop[0], 23);
  EXPECT_EQ(f.sessions[0].redrawAll, 1);
  for (int i = 0; i < 30; ++i) f.Down("Up", false, true);
  EXPECT_EQ(f.display.viewTop[0], 0);

  // An area as tall as the page leaves nothing to scroll; a view left too low by a
  // taller area is brought back first.
  f.display.areaRows[0] = 48;
  // The lowest view top is now 48 - 48 = 0, so Down has to end at 0 and not at 11.
  f.display.viewTop[0] = 10;
  f.Down("Down", false, true);
  EXPECT_EQ(f.display.viewTop[0], 0);
  EXPECT_EQ(f.Sent(), "");
}

// Only the value 1 allows the switch; 0 and 2 leave the active session, the redraw flags and the
// status lines untouched. A switch asks both sessions for a full redraw, not just the one coming
// to the front.
TEST(SessionToggle, CtrlKeypadEnterSwitchesOnlyWithTheSecondSession) {
  for (int second : {0, 1, 2}) {
    LocalFunctionsFixture f;
    f.Param(0, Param::SecondSession) = second;
    f.sessions[0].redrawAll = f.sessions[1].redrawAll = 0;
    f.StatusRefreshed(0);
    f.StatusRefreshed(1);
    f.Down("KPEnter", false, true);
    const bool switched = second == 1;
    EXPECT_EQ(f.activeSession.Index(), switched ? 1 : 0) << second;
    EXPECT_EQ(f.sessions[0].redrawAll, switched ? 1 : 0) << second;
    EXPECT_EQ(f.sessions[1].redrawAll, switched ? 1 : 0) << second;
    EXPECT_EQ(f.StatusRefreshed(0), switched) << second << ": the areas laid out again";
    EXPECT_EQ(f.StatusRefreshed(1), switched) << second;
    EXPECT_EQ(f.Sent(), "") << second;
    if (switched) {
      f.Down("KPEnter", false, true);
      EXPECT_EQ(f.activeSession.Index(), 0);
    }
  }
}

TEST(BlockMode, KeypadEnterIsTheTransmitKey) {
  LocalFunctionsFixture f;
  f.Param(0, Param::CommMode) = 2;
  f.Param(0, Param::NewLineMode) = 1;
  // With mode ?14 reset the key only asks: ESC S goes out and transmitRequested stays set for the
  // host to answer. With it set, as in the second half, the block goes out at once through the
  // replies and no request is left.
  f.Feed(0, "\x1b[?14l");
  f.Down("KPEnter");
  EXPECT_EQ(f.Sent(), "\x1bS") << "only the transmit request";
  EXPECT_EQ(f.sessions[0].Modes().transmitRequested, 1);
  EXPECT_EQ(f.callouts.replies, "");

  LocalFunctionsFixture g;
  g.Param(0, Param::CommMode) = 2;
  g.Feed(0, "\x1b[?14h");
  // WriteChar puts the text straight on the screen, without the keyboard, so that there is a block
  // to send.
  for (char c : std::string("HELLO")) g.sessions[0].WriteChar(static_cast<std::uint8_t>(c));
  g.Down("KPEnter");
  EXPECT_EQ(g.Sent(), "");
  EXPECT_EQ(g.sessions[0].Modes().transmitRequested, 0);
  EXPECT_NE(g.callouts.replies.find("HELLO"), std::string::npos) << "the block went out";
}

// Block mode with local echo shows typed data through the parser like block mode,
// without a second echo of the keyboard's own, and keypad Enter is an ordinary key.
TEST(BlockMode, WithLocalEchoTypedDataShowsOnceAndKeypadEnterIsNoTransmitKey) {
  LocalFunctionsFixture f;
  f.Param(0, Param::CommMode) = kCommBlockEcho;
  // The same mode makes keypad Enter raise a transmit request in plain block mode, so the flag
  // staying 0 shows the difference.
  f.Feed(0, "\x1b[?14l");
  f.Down("a");
  f.Down("b");
  f.Down("KPEnter");
  EXPECT_EQ(f.Sent(), "");
  // A second echo would leave "aabb" here.
  EXPECT_EQ(f.Row(0, 0), "ab");
  EXPECT_EQ(f.sessions[0].Cursor().col, 0) << "the CR went through the parser";
  EXPECT_EQ(f.sessions[0].Modes().transmitRequested, 0);
}

TEST(Backlight, EveryKeyDownSwitchesItOnAndKeyUpsDoNot) {
  LocalFunctionsFixture f;
  f.Param(0, Param::AutoRepeat) = 1;
  f.Down("a");
  f.clock.Advance(150);
  f.Down("a", false, false, true);  // a program repeat
  f.Up("a");
  f.Down("F1");
  f.Up("F1");
  f.Down("LeftShift", true);
  // The four are the first "a", its repeat, F1 and Shift on its own; the two releases add nothing.
  EXPECT_EQ(f.keyboard.backlights, 4);
}

TEST(ExitCode, CtrlXThenTheSevenCharactersAsksToLeave) {
  LocalFunctionsFixture f;
  f.ports.SetExitCode("letmein");
  // The key press and its character message are separate calls: the first sends 0x18, the second
  // arms the matcher and reports the message as consumed.
  f.Down("x", false, true);  // sends ^X; its character message arms the matcher
  EXPECT_TRUE(f.translator.OnChar(kCtrlX));
  for (char c : std::string("letmein")) f.Key(std::string(1, c));
  EXPECT_TRUE(f.services.exitTyped);
  // The matcher only watches: ^X and the code still go to the host in full.
  EXPECT_EQ(f.Sent(), "\x18letmein");
}

TEST(ExitCode, AWrongCharacterDisarmsUntilTheNextCtrlX) {
  LocalFunctionsFixture f;
  f.ports.SetExitCode("letmein");
  f.translator.OnChar(kCtrlX);
  // The fourth character is wrong. The right characters that follow it must not count, nor may the
  // complete code typed next without a new Ctrl+X.
  for (char c : std::string("letxein")) f.Key(std::string(1, c));
  EXPECT_FALSE(f.services.exitTyped);
  for (char c : std::string("letmein")) f.Key(std::string(1, c));
  EXPECT_FALSE(f.services.exitTyped) << "not armed without Ctrl+X";
  f.translator.OnChar(kCtrlX);
  f.Key("Left");  // a sequence beginning with ESC disarms too
  for (char c : std::string("letmein")) f.Key(std::string(1, c));
  EXPECT_FALSE(f.services.exitTyped);
  f.translator.OnChar(kCtrlX);
  for (char c : std::string("letmein")) f.Key(std::string(1, c));
  EXPECT_TRUE(f.services.exitTyped);
}

TEST(ExitCode, OnlyCtrlXIsConsumed) {
  LocalFunctionsFixture f;
  EXPECT_FALSE(f.translator.OnChar('x'));
  EXPECT_FALSE(f.translator.OnChar(13));
  // exitMatch is 0 while disarmed and 1 once Ctrl+X has been seen, so a plain x or Enter neither
  // arms the matcher nor is kept from further handling.
  EXPECT_EQ(f.ports.exitMatch, 0);
  EXPECT_TRUE(f.translator.OnChar(kCtrlX));
  EXPECT_EQ(f.ports.exitMatch, 1);
}

}  // namespace
}  // namespace pxterm
