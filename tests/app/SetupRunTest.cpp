// Setup in the running terminal: Ctrl+Scroll Lock through the window's key path
// opens the dialog and holds the main loop; leaving with Y saves the working
// settings and applies them at once (XON to the hosts, a change of display lines
// re-initialising both sessions and reloading the glyphs), leaving with N reloads
// the files, undoing host changes too. An operator script drives it and dumps it.
#include "RunningTerminalFixture.h"
#include "StepSource.h"

namespace pxterm {
namespace {
namespace fs = std::filesystem;
constexpr int kWidth = kTestClientWidth, kHeight = kTestClientHeight;

class SetupRunTest : public RunningTerminalTest {
 protected:
  void SetUp() override {
    RunningTerminalTest::SetUp();
    Start();
    window_->RunFor(600);  // start-up and glyphs
  }

  // Carries out the steps in the running terminal until the last one.
  void Run(std::vector<Step> steps) {
    StepSource source(*window_, std::move(steps));
    source_ = &source;
    window_->SetLoopSource(&source);
    while (source.Left() > 0 && window_->RunFor(10)) {
    }
    window_->RunFor(10);  // the last step's keys
    window_->SetLoopSource(nullptr);
    EXPECT_EQ(app_->frame.openSetup, nullptr) << "the steps left setup open";
  }
  Step OpenSetup() {
    return [this] { PressKey(*window_, "ScrollLock", false, true); };
  }
  Step Key(const std::string& name, bool shift = false) {
    return [this, name, shift] { PressKey(*window_, name, shift); };
  }
  Step Wait(std::uint32_t ms) {
    return [this, ms] { source_->WaitAfterThisStep(ms); };
  }
  std::string WorkingSettings() { return ReadFile(dir_ / "HARD DISK" / "PXTERM" / "eiavals.txt"); }
  std::int32_t Value(int set, int number) { return app_->parameters.Value(set, number); }

  StepSource* source_ = nullptr;
};

// Every page through its key, each shown with its name highlighted in the menu bar.
TEST_F(SetupRunTest, CtrlScrollLockOpensSetupAndEveryPageKeyShowsItsPage) {
  const char* keys[kMenuPages] = {"F1", "F2", "F3", "F4",  "F5",  "F6",   "F7",
                                  "F8", "F9", "F10", "F11", "F12", "PrtSc"};
  const int cellWidth = kWidth / 80, cellHeight = kHeight / 26;
  std::vector<Step> steps{OpenSetup(), [&] { ASSERT_NE(app_->frame.openSetup, nullptr); }};
  for (int page = kMenuPages - 1; page >= 0; --page) {
    steps.push_back(Key(keys[page]));
    steps.push_back([&, page] {
      EXPECT_EQ(app_->frame.openSetup->Page(), page);
      for (int other = 0; other < kMenuPages; ++other) {
        const Colour menu = window_->WindowSurface().Pixel((2 + 6 * other) * cellWidth, cellHeight + 1);
        EXPECT_EQ(menu == SetupColour::HighlightBackground, other == page) << page << " " << other;
      }
    });
  }
  steps.push_back(Key("Pause"));
  steps.push_back(Key("n"));
  Run(steps);
}

// Caps Lock and Num Lock pressed while setup is open count for the terminal too:
// afterwards it types as the keyboard's toggles (and lights) say.
TEST_F(SetupRunTest, LockKeysPressedInSetupHoldAfterwards) {
  Run({OpenSetup(), Key("CapsLock"), Key("NumLock"), Key("Pause"), Key("n"), Key("a"),
       Key("KP1")});
  EXPECT_FALSE(window_->CapsLockToggled());
  EXPECT_EQ(app_->keys.state.capsLockOn, 0);
  EXPECT_EQ(app_->keys.state.numLockOn, 0);
  EXPECT_EQ(Com(1).Written().substr(Com(1).Written().size() - 1), "a");  // keypad 1: nothing
}

TEST_F(SetupRunTest, HoldsTheLoopWhileOpenAndNUndoesAHostChange) {
  Com(1).Receive("\x1b[?7l");  // the host switches auto wrap off
  window_->RunFor(50);
  ASSERT_EQ(Value(0, Param::AutoWrap), 0);
  Com(1).ClearWritten();
  Com(1).Receive("xyz");
  const std::string before = WorkingSettings();
  Run({OpenSetup(),
       [&] {
         EXPECT_NE(app_->frame.openSetup, nullptr);
         EXPECT_EQ(Com(1).Queued(), 3);
       },
       Wait(1000), [&] { EXPECT_EQ(Com(1).Queued(), 3); },  // nothing read while open
       Key("Pause"), Key("n"),
       [&] {
         EXPECT_EQ(app_->frame.openSetup, nullptr);
         EXPECT_EQ(Value(0, Param::AutoWrap), 1);  // back from the file
         EXPECT_EQ(Com(1).Written(), "");          // no XON after a discard
       }});
  EXPECT_EQ(WorkingSettings(), before);
  window_->RunFor(400);
  EXPECT_EQ(Com(1).Queued(), 0);
  EXPECT_EQ(Screen().substr(0, 3), "xyz");
}

// Quick page: Auto Wrap is the last place of column 0, Cur Style the one before
// the last of column 1.
TEST_F(SetupRunTest, YSavesTheWorkingSettingsAndTheyTakeEffectAtOnce) {
  Com(1).ClearWritten();
  Run({OpenSetup(), Key("Up"), Key("Return"), Key("Right"), Key("Up"), Key("Return"), Key("Pause"),
       Key("y")});
  EXPECT_EQ(Value(0, Param::AutoWrap), 0);
  EXPECT_EQ(Value(0, Param::CursorStyle), 1);
  EXPECT_NE(WorkingSettings().find("\r\nAutoWrap,0, \r\n"), std::string::npos);
  EXPECT_NE(WorkingSettings().find("\r\nCursorStyle,1, \r\n"), std::string::npos);
  EXPECT_EQ(Com(1).Written(), "\x11");  // XON to the host after a save
  Com(1).Receive(std::string(90, 'x'));
  window_->RunFor(400);
  EXPECT_EQ(Screen().substr(0, 82), std::string(80, 'x') + "\n\n");  // no wrap any more
}

// Quick page: Disp Lines is row 2 of column 1; its list is 26, 49, 44.
TEST_F(SetupRunTest, SavedDisplayLinesReinitialiseBothSessionsAndReloadTheGlyphs) {
  Com(1).Receive("one");
  Com(2).Receive("two");
  window_->RunFor(100);
  ASSERT_EQ(Screen(1).substr(0, 3), "two");
  Run({OpenSetup(), Key("Right"), Key("Down"), Key("Down"), Key("Return"), Key("Return"),
       Key("Pause"), Key("y"),
       [&] {
         EXPECT_FALSE(app_->frame.glyphsLoaded);
         EXPECT_EQ(Screen(0).substr(0, 1), "\n");
         EXPECT_EQ(Screen(1).substr(0, 1), "\n");
       }});
  EXPECT_NE(WorkingSettings().find("\r\nDisplayLines,2, \r\n"), std::string::npos);
  window_->RunFor(300);  // the next tick is the glyph phase
  EXPECT_TRUE(app_->frame.glyphsLoaded);
  EXPECT_EQ(app_->display.displayLines, 44);
  EXPECT_EQ(app_->display.AtlasLetter(), 'B');
}

TEST_F(SetupRunTest, DiscardedDisplayLinesLeaveTheSessionsAlone) {
  Com(1).Receive("one");
  window_->RunFor(100);
  Run({OpenSetup(), Key("Right"), Key("Down"), Key("Down"), Key("Return"), Key("Pause"),
       Key("n"), [&] { EXPECT_TRUE(app_->frame.glyphsLoaded); }});
  EXPECT_EQ(Value(0, Param::DisplayLines), 0);
  EXPECT_EQ(Screen(0).substr(0, 3), "one");
}

// Quick page: Printer is the last place of column 2; its list is Normal, Auto Print,
// Controller.
TEST_F(SetupRunTest, SavedPrinterControllerModeStartsAndEndsAtOnce) {
  Run({OpenSetup(), Key("Right"), Key("Right"), Key("Up"), Key("Return"), Key("Return"),
       Key("Pause"), Key("y"), [&] { EXPECT_EQ(app_->sessions[0].Modes().printerControllerOn, 1); },
       OpenSetup(), Key("Right"), Key("Right"), Key("Up"), Key("Return"), Key("Pause"), Key("y"),
       [&] { EXPECT_EQ(app_->sessions[0].Modes().printerControllerOn, 0); }});
  EXPECT_EQ(Value(0, Param::PrinterMode), 0);
}

TEST_F(SetupRunTest, OperatorScriptDrivesSetupAndDumpsItsScreen) {
  const fs::path script = dir_ / "setup.txt";
  std::ofstream(script) << "key ScrollLock ctrl\nwait 100\ndump " << (dir_ / "a.txt").string()
                        << "\nkey F10\nwait 50\ndump " << (dir_ / "b.txt").string()
                        << "\nkey Pause\nkey n\nwait 300\ndump " << (dir_ / "c.txt").string()
                        << "\n";
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(ReadOperatorScript(script.string(), &commands, &error)) << error;
  OperatorScript operatorScript(*app_, commands, false);
  window_->SetLoopSource(&operatorScript);
  window_->RunFor(2000);
  window_->SetLoopSource(nullptr);
  EXPECT_NE(ReadFile(dir_ / "a.txt").find("  Quick Genrl Displ"), std::string::npos);
  EXPECT_NE(ReadFile(dir_ / "b.txt").find("        10        20"), std::string::npos);
  EXPECT_EQ(ReadFile(dir_ / "c.txt").find("Quick"), std::string::npos);
  EXPECT_EQ(app_->frame.openSetup, nullptr);
}

}  // namespace
}  // namespace pxterm
