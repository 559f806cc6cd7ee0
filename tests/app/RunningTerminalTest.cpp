// The running terminal end to end on the headless window with a virtual clock and
// loop-back host devices: start-up in its two phases, host bytes through the
// receive pump onto the screen, the host's reset, the exit code, the loop across
// the 32-bit tick wrap, and an operator script against a real shell.

#include "RunningTerminalFixture.h"

namespace pxterm {
namespace {

TEST_F(RunningTerminalTest, StartsInTwoPhasesThenRunsTheHostOntoTheScreen) {
  Start();
  EXPECT_TRUE(app_->frame.startupPending);
  Com(1).Receive("early");
  window_->RunFor(160);  // timer 1: start-up
  EXPECT_FALSE(app_->frame.startupPending);
  EXPECT_FALSE(app_->frame.glyphsLoaded);
  EXPECT_EQ(app_->sessions[0].rows, 24);
  EXPECT_TRUE(app_->keys.state.capsLockOn);
  EXPECT_EQ(Com(1).Written(), "\x11");  // the start-up XON
  EXPECT_EQ(Com(1).Queued(), 5);        // nothing read before the glyph phase
  window_->RunFor(243);                 // timer 2 at 250 ms: the glyph phase reads no port
  EXPECT_TRUE(app_->frame.glyphsLoaded);
  EXPECT_EQ(Com(1).Queued(), 5);
  window_->RunFor(100);
  EXPECT_EQ(Com(1).Queued(), 0);
  EXPECT_EQ(Screen().substr(0, 6), "early\n");
  // The indicator line is painted: some pixel of row 0 is not background.
  bool painted = false;
  const Surface& frame = window_->PresentedFrame();
  for (int x = 0; x < kWidth && !painted; ++x) {
    for (int y = 0; y < app_->display.cellHeight; ++y) painted |= frame.Pixel(x, y) != 0;
  }
  EXPECT_TRUE(painted);
}

TEST_F(RunningTerminalTest, HostResetReloadsBothSessionsAndKeepsTheActiveOne) {
  Start();
  window_->RunFor(600);
  app_->activeSession = 1;
  Com(1).Receive("one");
  Com(2).Receive("\x1b[?7l" "two\x1b" "c");
  window_->RunFor(50);
  EXPECT_EQ(app_->parameters.Value(1, Param::AutoWrap), 1);  // reloaded from the file
  EXPECT_EQ(Screen(0).substr(0, 1), "\n");                  // both sessions were reset
  EXPECT_EQ(Screen(1).substr(0, 1), "\n");
  EXPECT_EQ(app_->activeSession, 1);
  EXPECT_FALSE(app_->sessions[1].resetRequested);
}

TEST_F(RunningTerminalTest, ResetsFromBothHostsInOneTickReloadOnce) {
  Start();
  window_->RunFor(600);
  Com(1).ClearWritten();
  Com(2).ClearWritten();
  Com(1).Receive("\x1b" "c");
  Com(2).Receive("\x1b" "c");
  window_->RunFor(6);  // one regular tick reads both; the next one reloads
  window_->RunFor(30);
  EXPECT_FALSE(app_->sessions[0].resetRequested);
  EXPECT_FALSE(app_->sessions[1].resetRequested);
  EXPECT_EQ(Com(1).Written(), "\x11");  // one reload: one XON to each host
  EXPECT_EQ(Com(2).Written(), "\x11");
}

TEST_F(RunningTerminalTest, ExitCodeWritesTheLogsAndEnds) {
  Start();
  window_->RunFor(600);
  Com(1).Receive("received bytes");
  window_->RunFor(50);
  app_->frame.OnChar(24, 0);  // Ctrl+X
  for (char c : std::string("1593572")) {
    std::uint8_t byte = static_cast<std::uint8_t>(c);
    app_->ports.SendKeys(&byte, 1);
  }
  EXPECT_FALSE(window_->RunFor(20));  // the loop ended
  std::string logs;
  for (const auto& entry : fs::directory_iterator(dir_ / "HARD DISK" / "PXTERM" / "logs")) {
    logs += ReadAll(entry.path());
  }
  EXPECT_NE(logs.find("received bytes"), std::string::npos);
  EXPECT_NE(logs.find("1593572"), std::string::npos);
}

TEST_F(RunningTerminalTest, KeepsRunningAcrossTheTickWrap) {
  Start(0xFFFFFFFFu - 1500);
  window_->RunFor(3000);
  Com(1).Receive("after the wrap");
  const int blink = app_->display.blinkPhase;
  window_->RunFor(500);
  EXPECT_EQ(Screen().substr(0, 15), "after the wrap\n");
  EXPECT_NE(app_->display.blinkPhase, blink);
  EXPECT_LT(clock_->Now(), 10000u);
}

// A real shell on a pseudo-terminal, driven by an operator script through the
// window's key path: type a command, press Return, dump the screen.
TEST(OperatorScriptRun, TypesIntoARealShellAndDumpsTheScreen) {
  const fs::path dir = fs::temp_directory_path() / ("pxterm-script-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(PreparedRoot::Template(), dir, fs::copy_options::recursive);
  const fs::path script = dir / "script.txt";
  const fs::path dump = dir / "screen.txt";
  std::ofstream(script) << "wait 700\n"
                           "key CapsLock\n"
                           "type echo $((6*7))pxterm\n"
                           "key Return\n"
                           "wait 700\n"
                           "dump " << dump.string() << "\n";
  const std::string command = std::string(PXTERM_PROGRAM) + " --headless --root '" +
                              dir.string() + "' --size 640x480 --com1 pty:/bin/sh --com2 none" +
                              " --script '" + script.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_NE(ReadAll(dump).find("42pxterm"), std::string::npos) << ReadAll(dump);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pxterm
