// The running terminal end to end on the headless window with a virtual clock and
// loop-back host devices: start-up in its two phases, host bytes through the
// receive pump onto the screen, the host's reset, the exit code, the loop across
// the 32-bit tick wrap, keys of the delivered keyboard, and operator scripts.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "RunningTerminalFixture.h"
#include "StepSource.h"
#include "app/OperatorScript.h"
#include "app/TerminalApp.h"
#include "emulation/ScreenText.h"
#include "platform/devices/DeviceMap.h"
#include "platform/devices/LoopbackDevice.h"
#include "platform/headless/HeadlessWindow.h"

namespace pxterm {
namespace {
namespace fs = std::filesystem;

constexpr int kWidth = kTestClientWidth;

TEST_F(RunningTerminalTest, StartsInTwoPhasesThenRunsTheHostOntoTheScreen) {
  Start();
  EXPECT_TRUE(app_->frame.startupPending);
  Com(1).Receive("early");
  window_->RunFor(160);  // timer 1: start-up
  EXPECT_FALSE(app_->frame.startupPending);
  EXPECT_FALSE(app_->frame.glyphsLoaded);
  EXPECT_EQ(app_->sessions[0].Rows(), 24);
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

// Start-up shows every progress figure from 5 to 40 per cent, the font groups'
// among them, in order: each picture of the top band it presents is the one that
// figure draws.
TEST_F(RunningTerminalTest, StartupShowsEveryProgressFigure) {
  Start();
  std::vector<std::vector<Colour>> shown;
  auto band = [this] {
    std::vector<Colour> pixels;
    const Surface& surface = window_->WindowSurface();
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < kWidth; ++x) pixels.push_back(surface.Pixel(x, y));
    }
    return pixels;
  };
  app_->display.presentHook = [&] { shown.push_back(band()); };
  window_->RunFor(160);  // timer 1: start-up
  ASSERT_FALSE(app_->frame.startupPending);
  std::vector<std::vector<Colour>> expected;
  for (const char* figure : {"05%  ", "10%  ", "12%  ", "16%  ", "18%  ", "20% ", "22% ", "24% ",
                             "25% ", "26% ", "28% ", "30% ", "40% "}) {
    app_->display.ShowProgress(figure);
  }
  expected.assign(shown.end() - 13, shown.end());
  shown.resize(shown.size() - 13);
  EXPECT_TRUE(shown == expected) << shown.size() << " progress pictures shown, 13 expected";
}

TEST_F(RunningTerminalTest, HostResetReloadsBothSessionsAndKeepsTheActiveOne) {
  Start();
  window_->RunFor(600);
  app_->activeSession.Set(1);
  Com(1).Receive("one");
  Com(2).Receive("\x1b[?7l" "two\x1b" "c");
  window_->RunFor(50);
  EXPECT_EQ(app_->parameters.Value(1, Param::AutoWrap), 1);  // reloaded from the file
  EXPECT_EQ(Screen(0).substr(0, 1), "\n");                  // both sessions were reset
  EXPECT_EQ(Screen(1).substr(0, 1), "\n");
  EXPECT_EQ(app_->activeSession.Index(), 1);
  EXPECT_FALSE(app_->frame.resetPending);
}

// Each host is told the rows of the session its route gives it, at start and again
// after the host's reset reloaded other rows and routes.
TEST_F(RunningTerminalTest, HostsAreToldTheRowsOfTheirSessionsAtStartAndAfterAReset) {
  Start();
  window_->RunFor(600);
  EXPECT_EQ(Com(1).pageRows, 24);
  EXPECT_EQ(Com(2).pageRows, 24);
  SetSetting(0, "PageRows", 2);   // session 1: 42 rows
  SetSetting(0, "PortRoute", 4);  // session 1 on COM2
  SetSetting(1, "PortRoute", 0);  // session 2 on COM1
  Com(1).Receive("\x1b" "c");
  window_->RunFor(50);
  EXPECT_EQ(app_->sessions[0].Rows(), 42);
  EXPECT_EQ(Com(1).pageRows, 24);
  EXPECT_EQ(Com(2).pageRows, 42);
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
  EXPECT_FALSE(app_->frame.resetPending);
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
    logs += ReadFile(entry.path());
  }
  EXPECT_NE(logs.find("received bytes"), std::string::npos);
  EXPECT_NE(logs.find("1593572"), std::string::npos);
}

// Without an exit code the terminal says so once at start, naming the file.
TEST_F(RunningTerminalTest, MissingExitCodeIsSaidAtStart) {
  for (bool present : {true, false}) {
    if (!present) fs::remove(dir_ / "HARD DISK" / "PXTERM" / "exitcode.txt");
    ::testing::internal::CaptureStderr();
    Start();
    window_->RunFor(600);
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (present) {
      EXPECT_EQ(said, "");
    } else {
      const fs::path file = dir_ / "HARD DISK" / "PXTERM" / "exitcode.txt";
      EXPECT_NE(said.find(file.string()), std::string::npos) << said;
      EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
  }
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

// Ends the test program when a call it guards has not returned in time: a test that
// would otherwise hang fails.
class Watchdog {
 public:
  explicit Watchdog(int seconds) : thread_([this, seconds] {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) {
      // Standard output: standard error may be captured by the test.
      std::printf("watchdog: still blocked after %d s\n", seconds);
      std::fflush(stdout);
      std::_Exit(1);
    }
  }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

// A printer that is not a plain file never holds the terminal up: with each kind of
// device start-up finishes (and opens the printer after a COM1 given as none), and a
// 24-line print job returns within the time-outs of the writes it makes.
TEST_F(RunningTerminalTest, PrinterDevicesNeverHoldTheTerminalUp) {
  enum class Kind { File, CharacterDevice, FifoWithoutReader, FifoWhoseReaderStops, SerialPrinter };
  const struct {
    const char* name;
    Kind kind;
  } cases[] = {{"regular file", Kind::File},
               {"character device", Kind::CharacterDevice},
               {"FIFO without a reader", Kind::FifoWithoutReader},
               {"FIFO whose reader stops", Kind::FifoWhoseReaderStops},
               {"pseudo-terminal as a serial printer", Kind::SerialPrinter}};
  const int kLineLength = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / "printer";
    fs::remove(path);
    int reader = -1, master = -1, slave = -1;
    DeviceSpec printer{DeviceSpec::Kind::File, path.string(), ""}, com2{};
    if (c.kind == Kind::CharacterDevice) printer.path = "/dev/null";
    if (c.kind == Kind::FifoWithoutReader || c.kind == Kind::FifoWhoseReaderStops) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    if (c.kind == Kind::FifoWhoseReaderStops) {  // a reader that never reads a full pipe
      reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
      const int filler = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      while (::write(filler, "x", 1) == 1) {
      }
      ::close(filler);
    }
    if (c.kind == Kind::SerialPrinter) {  // a line whose far end reads nothing: its buffer is full
      master = ::posix_openpt(O_RDWR | O_NOCTTY);
      ASSERT_TRUE(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
      com2 = DeviceSpec{DeviceSpec::Kind::Serial, ::ptsname(master), ""};
      slave = ::open(com2.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      termios raw{};
      ::tcgetattr(slave, &raw);
      ::cfmakeraw(&raw);
      ::tcsetattr(slave, TCSANOW, &raw);
      while (::write(slave, "x", 1) == 1) {
      }
      printer = DeviceSpec{};
      SetSetting(0, "PortRoute", 2);  // the printer on COM2
    }
    DeviceMap devices;
    devices.SetSpec(DeviceName::Com1, DeviceSpec{});
    devices.SetSpec(DeviceName::Com2, com2);
    devices.SetSpec(DeviceName::Lpt1, printer);
    ::testing::internal::CaptureStderr();
    {
      Watchdog watchdog(20);
      Start(1000, &devices);
      window_->RunFor(600);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(IsOpenDevice(app_->ports.printerPort));
    const bool named = said.find(path.string()) != std::string::npos;
    EXPECT_EQ(named, c.kind == Kind::FifoWithoutReader) << said;

    for (int row = 0; row < 24; ++row) {
      const std::string line = "line " + std::to_string(row + 10) +
                               std::string(kLineLength - 7, '.') + (row < 23 ? "\r\n" : "");
      for (char ch : line) app_->sessions[0].ProcessChar(static_cast<std::uint8_t>(ch));
    }
    // Every write waits at most its time-outs: 1 ms a byte and 2 ms a write, one byte
    // a write on the parallel port, one line a write on a serial line.
    const bool serial = c.kind == Kind::SerialPrinter;
    const long long bound = 24 * (serial ? (kLineLength + 2) + 2 : 3 * (kLineLength + 2)) + 3;
    const auto begin = std::chrono::steady_clock::now();
    {
      Watchdog watchdog(20);
      app_->printer.PrintRows(0, 0, 23);
    }
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - begin);
    EXPECT_LE(spent.count(), bound + 250);
    if (c.kind == Kind::File) {
      EXPECT_EQ(ReadFile(path).size(), 24u * (kLineLength + 2));
    }
    app_.reset();
    for (int fd : {reader, slave, master}) {
      if (fd >= 0) ::close(fd);
    }
  }
}

// A real shell on a pseudo-terminal, driven by an operator script through the
// window's key path: type a command, press Return, dump the screen.
TEST(OperatorScriptRun, TypesIntoARealShellAndDumpsTheScreen) {
  const testing::PreparedRoot root;
  const fs::path dir = root.Dir();
  const fs::path script = dir / "script.txt";
  const fs::path dump = dir / "screen.txt";
  std::ofstream(script) << "wait 700\n"
                           "type echo $((6*7))pxterm\n"
                           "key Return\n"
                           "wait 700\n"
                           "dump " << dump.string() << "\n";
  const std::string command = std::string(PXTERM_PROGRAM) + " --headless --root '" +
                              dir.string() + "' --size 640x480 --com1 pty:/bin/sh --com2 none" +
                              " --script '" + script.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_NE(ReadFile(dump).find("42pxterm"), std::string::npos) << ReadFile(dump);
}

// At 640 x 480 (cells of 8 x 18) the status font of the panel would be cut off by
// its cells: the indicator line's characters look exactly as the screen shows the
// same characters, drawn with the font fitted to the cell.
TEST_F(RunningTerminalTest, IndicatorLineCharactersLookAsTheScreenShowsThem) {
  Start();
  window_->RunFor(700);
  Com(1).Receive("\x1b[3;19HPRNT:\x1b[3;30HSES1\x1b[1;1H");  // under the status line's texts
  window_->RunFor(200);
  const int w = app_->display.cellWidth, h = app_->display.cellHeight;
  const Surface& shown = window_->WindowSurface();
  for (int column : {18, 19, 20, 21, 22, 29, 30, 31, 32}) {
    int differing = 0;
    for (int dy = 0; dy < h - 2; ++dy) {  // the line under the status row lies at h - 2
      for (int dx = 0; dx < w; ++dx) {
        differing += shown.Pixel(column * w + dx, dy) != shown.Pixel(column * w + dx, 3 * h + dy);
      }
    }
    EXPECT_EQ(differing, 0) << "column " << column;
  }
}

// Caps Lock starts on, or off when asked (--caps-lock off), whether the keyboard's
// toggle was off or already on at start; the keyboard's toggle and the terminal's
// Caps Lock agree.
TEST_F(RunningTerminalTest, CapsLockStartsOnOrOffAsAsked) {
  for (const bool on : {true, false}) {
    for (const bool toggledBefore : {false, true}) {
      SCOPED_TRACE(std::string(on ? "on" : "off") + (toggledBefore ? ", toggled before" : ""));
      capsLockOn_ = on;
      Start();
      if (toggledBefore) PressKey(*window_, "CapsLock");  // handled before the start-up tick
      window_->RunFor(700);
      EXPECT_EQ(window_->CapsLockToggled(), on);
      EXPECT_EQ(app_->keys.state.capsLockOn != 0, on);
      Com(1).ClearWritten();
      PressKey(*window_, "a");
      window_->RunFor(50);
      EXPECT_EQ(Com(1).Written(), on ? "A" : "a");
    }
  }
}

// The delivered key-code table has no entry for Ctrl with Space or 2 (a 0 there
// sends nothing): they send NUL as a VT220's do, with Shift too (Ctrl+@).
TEST_F(RunningTerminalTest, CtrlSpaceAndCtrl2SendNul) {
  Start();
  window_->RunFor(700);
  Com(1).ClearWritten();
  PressKey(*window_, "Space", false, true);
  PressKey(*window_, "2", false, true);
  PressKey(*window_, "2", true, true);
  PressKey(*window_, "a", false, true);
  window_->RunFor(50);
  EXPECT_EQ(Com(1).Written(), std::string("\0\0\0\x01", 4));
}

// type sends exactly its text whatever the Caps Lock state: on as the terminal
// starts, off after a Caps Lock press queued just before (no wait between), and
// in the setup dialog's text fields, whose characters follow the keyboard's toggle.
TEST_F(RunningTerminalTest, ScriptTypesExactlyItsTextWhateverTheCapsLockState) {
  const fs::path script = dir_ / "script.txt", dump = dir_ / "setup.txt";
  std::ofstream(script) << "wait 700\ntype Hello World 123\nkey CapsLock\ntype Hello World 123\n"
                           "wait 100\nkey ScrollLock ctrl\nwait 100\nkey F11\nkey Down\n"
                           "key Backspace shift\nkey Down\nkey CapsLock\ntype Ab c\nwait 100\ndump "
                        << dump.string() << "\nkey Pause\nkey n\nwait 300\n";
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(ReadOperatorScript(script.string(), &commands, &error)) << error;
  Start();
  OperatorScript operatorScript(*app_, commands, false);
  window_->SetLoopSource(&operatorScript);
  window_->RunFor(2000);
  window_->SetLoopSource(nullptr);
  EXPECT_EQ(Com(1).Written(), "\x11Hello World 123Hello World 123");
  EXPECT_NE(ReadFile(dump).find("Answerback Message: Ab c\n"), std::string::npos) << ReadFile(dump);
}

// Leaving the real program starts the shell-on-exit command once, with its
// arguments, after the logs are written and closed.
TEST(OperatorScriptRun, LeavingStartsTheShellOnExitCommandOnce) {
  const testing::PreparedRoot root;
  const fs::path dir = root.Dir();
  const fs::path started = dir / "started.txt";
  const fs::path shell = dir / ("pxsh" + std::to_string(::getpid() % 100000));
  // Notes its arguments and what the receive logs hold by the time it runs.
  std::ofstream(shell) << "#!/bin/sh\n"
                          "echo \"started|$*\" >> '" << started.string() << "'\n"
                          "cat '" << (dir / "HARD DISK" / "PXTERM" / "logs").string() << "'/R* >> '"
                       << started.string() << "'\n";
  fs::permissions(shell, fs::perms::owner_all);
  const fs::path script = dir / "script.txt";
  std::ofstream(script) << "wait 1200\nquit\n";
  const std::string command = std::string(PXTERM_PROGRAM) + " --headless --root '" + dir.string() +
                              "' --size 640x480 --com1 'pty:printf host-said-this' --com2 none" +
                              " --script '" + script.string() + "' --shell-on-exit \"'" +
                              shell.string() + "' --desktop 'two words'\"";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string text;
  for (int i = 0; i < 300 && text.find("host-said-this") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    text = ReadFile(started);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a second start would show
  EXPECT_EQ(ReadFile(started), "started|--desktop two words\nhost-said-this");
}

}  // namespace
}  // namespace pxterm
