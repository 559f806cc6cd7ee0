// The real program in a real X server (run under xvfb-run): its window fits the
// screen at the largest whole scale, Shift+Insert and the middle button paste what
// other programs put on the clipboard and the primary selection, and a drag with
// the left button copies the screen's text for them; a resized window shows nothing
// stale, and the desktop's lock keys are left as the desktop had them. The operator
// is xdotool, the other programs xclip and the test's own X client, the host a
// pseudo-terminal standing for a serial line. Skipped where there is no display or
// no xdotool and xclip.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "RunningTerminalFixture.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace pxterm {
namespace {

namespace fs = std::filesystem;

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and gives what it printed.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    ::pclose(pipe);
  }
  return text;
}

class DesktopTest : public RunningTerminalTest {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr || !Have("xdotool") || !Have("xclip")) {
      GTEST_SKIP() << "needs a display (xvfb-run), xdotool and xclip";
    }
    RunningTerminalTest::SetUp();
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    line_ = ::ptsname(master_);
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    RunningTerminalTest::TearDown();
  }

  // Starts pxterm at 640 x 480 at the scale given, with the pseudo-terminal as COM1,
  // and waits for its window and its start-up XON.
  void StartProgram(int scale) {
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      ::setenv("SDL_VIDEODRIVER", "x11", 1);
      const std::string err = (dir_ / "stderr.txt").string();
      ::freopen(err.c_str(), "w", stderr);
      const std::string scaleText = std::to_string(scale);
      const std::string printer = "file:" + (dir_ / "printer.txt").string();
      ::execl(PXTERM_PROGRAM, PXTERM_PROGRAM, "--root", dir_.c_str(), "--size", "640x480", "--scale",
              scaleText.c_str(), "--com1", line_.c_str(), "--com2", "none", "--lpt1", printer.c_str(),
              "--exit-after", "60000", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    window_ = Output("xdotool search --sync --onlyvisible --name '^pxterm$' | head -n 1");
    while (!window_.empty() && window_.back() == '\n') window_.pop_back();
    ASSERT_FALSE(window_.empty());
    ASSERT_NE(HostReceived("\x11", 5000).find('\x11'), std::string::npos);  // the start-up XON
    std::this_thread::sleep_for(std::chrono::milliseconds(700));           // the glyph phase
    Xdotool("windowfocus --sync " + window_);
  }

  // What the host received within the time, read until it holds expected.
  std::string HostReceived(const std::string& expected, int milliseconds) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (got.find(expected) == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  void HostSends(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  static void Xdotool(const std::string& arguments) {
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
  }
  // xclip returns before the process it leaves behind owns the selection: wait
  // until the selection reads back, so that the paste does not race it.
  static void PutOnClipboard(const char* selection, const std::string& text) {
    const std::string command = "printf '%s' '" + text + "' | xclip -selection " + selection;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Output(std::string("xclip -o -selection ") + selection) != text &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // The pixel of the window in the middle of a screen cell (8 x 18 at 640 x 480).
  static std::string Cell(int row, int column, int scale) {
    return std::to_string((column * 8 + 4) * scale) + " " + std::to_string((row * 18 + 9) * scale);
  }

  // Ends the program as its operator does: Ctrl+X and the delivered exit code.
  void LeaveByExitCode() {
    Xdotool("key ctrl+x");
    Xdotool("type 1593572");
    for (int i = 0; i < 500 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
  }

  int master_ = -1;
  std::string line_;
  pid_t pid_ = -1;
  std::string window_;
};

// Another program on the desktop: its own connection to the X server (which also
// keeps the server from resetting its keyboard state between clients) and a window
// that can take the keyboard.
class OtherProgram {
 public:
  OtherProgram() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(display_, window_);
    XSync(display_, False);
  }
  ~OtherProgram() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool Connected() const { return display_ != nullptr; }
  std::string WindowId() const { return std::to_string(window_); }
  // The lock's state as every program on the desktop sees it.
  bool Locked(KeySym lockKey) {
    XkbStateRec state{};
    XkbGetState(display_, XkbUseCoreKbd, &state);
    return (state.locked_mods & Mask(lockKey)) != 0;
  }
  // A pixel of a window as the X server shows it, 0xRRGGBB.
  unsigned long Pixel(const std::string& windowId, int x, int y) {
    XImage* image = XGetImage(display_, std::stoul(windowId), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0xFFFFFFFFul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFFul;
    XDestroyImage(image);
    return pixel;
  }
  void Lock(KeySym lockKey, bool on) {
    XkbLockModifiers(display_, XkbUseCoreKbd, Mask(lockKey), on ? Mask(lockKey) : 0);
    XSync(display_, False);
  }

 private:
  unsigned Mask(KeySym lockKey) {
    return lockKey == XK_Caps_Lock ? LockMask : XkbKeysymToModifiers(display_, lockKey);
  }

  ::Display* display_;
  ::Window window_ = 0;
};

// 640 x 480 at scale 3 does not fit Xvfb's 1280 x 1024: scale 2, said once, and
// the mouse is read through the scale.
TEST_F(DesktopTest, PasteAndCopyWithTheRealClipboardInAWindowThatFits) {
  StartProgram(3);
  const std::string geometry = Output("xdotool getwindowgeometry " + window_);
  EXPECT_NE(geometry.find("Geometry: 1280x960"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Position: 0,32"), std::string::npos) << geometry;
  EXPECT_NE(ReadFile(dir_ / "stderr.txt").find("shown at scale 2 (1280 x 960)"), std::string::npos);

  PutOnClipboard("clipboard", "echo one\ntwo");
  Xdotool("key shift+Insert");
  EXPECT_EQ(HostReceived("echo one\rtwo", 3000), "echo one\rtwo");

  PutOnClipboard("primary", "from primary");
  Xdotool("mousemove --window " + window_ + " " + Cell(12, 40, 2) + " click 2");
  EXPECT_EQ(HostReceived("from primary", 3000), "from primary");

  HostSends("\x1b[2;1Hhello world   \x1b[3;1Hsecond line");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Xdotool("mousemove --window " + window_ + " " + Cell(2, 0, 2) + " mousedown 1 mousemove --window " +
          window_ + " " + Cell(3, 5, 2) + " mouseup 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Output("xclip -o -selection clipboard"), "hello world\nsecond");
  EXPECT_EQ(Output("xclip -o -selection primary"), "hello world\nsecond");
}

// A window made larger shows the picture in its middle and black around it, where
// the old picture was too: nothing stale stays.
TEST_F(DesktopTest, AResizedWindowShowsNothingStaleAroundThePicture) {
  OtherProgram other;
  ASSERT_TRUE(other.Connected());
  StartProgram(1);
  HostSends("\x1b[7m\x1b[1;1H" + std::string(80 * 24, ' '));  // every cell white
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(other.Pixel(window_, 10, 200), 0xFFFFFFul);
  Xdotool("windowsize --sync " + window_ + " 900 700");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The picture of 640 x 480 now lies from (130, 110) to (770, 590).
  for (const auto& [x, y] : {std::pair{10, 200}, {200, 50}, {800, 400}, {450, 650}}) {
    EXPECT_EQ(other.Pixel(window_, x, y), 0ul) << x << "," << y;
  }
  EXPECT_EQ(other.Pixel(window_, 130 + 10, 110 + 200), 0xFFFFFFul);
}

// The terminal's Caps Lock (on at start) and Num Lock are its own: the keyboard's
// lights show them while its window has the keyboard, and the desktop's state
// comes back when another window takes the keyboard and when the terminal goes.
TEST_F(DesktopTest, TheDesktopsLocksComeBackWhenTheTerminalLosesTheKeyboard) {
  OtherProgram other;
  ASSERT_TRUE(other.Connected());
  other.Lock(XK_Caps_Lock, true);
  other.Lock(XK_Num_Lock, false);
  auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
  StartProgram(1);
  settle();
  EXPECT_TRUE(other.Locked(XK_Caps_Lock));
  EXPECT_TRUE(other.Locked(XK_Num_Lock));  // the terminal's, on at start
  Xdotool("key Caps_Lock");  // the terminal's Caps Lock off
  Xdotool("key a");
  EXPECT_EQ(HostReceived("a", 3000), "a");
  settle();
  EXPECT_FALSE(other.Locked(XK_Caps_Lock));
  Xdotool("windowfocus --sync " + other.WindowId());
  settle();
  EXPECT_TRUE(other.Locked(XK_Caps_Lock));  // the desktop's again
  EXPECT_FALSE(other.Locked(XK_Num_Lock));
  Xdotool("windowfocus --sync " + window_);
  settle();
  EXPECT_FALSE(other.Locked(XK_Caps_Lock));
  Xdotool("key a");
  EXPECT_EQ(HostReceived("a", 3000), "a");
  LeaveByExitCode();
  EXPECT_TRUE(other.Locked(XK_Caps_Lock));
  EXPECT_FALSE(other.Locked(XK_Num_Lock));
  other.Lock(XK_Caps_Lock, false);
}

// Letters of other keyboards: the ñ of a Spanish layout and the ü of a German one
// send their Latin-1 bytes on a line of 8 data bits (capitals first: Caps Lock is on
// at start), nothing on a 7-bit line. The desktop's layout is the US one again after.
TEST_F(DesktopTest, LettersOfOtherLayoutsSendTheirLatin1BytesOnAnEightBitLine) {
  if (!Have("setxkbmap")) GTEST_SKIP() << "needs setxkbmap";
  OtherProgram other;  // keeps the server, and its keyboard layout, between programs
  ASSERT_TRUE(other.Connected());
  for (const bool eightBit : {true, false}) {
    SCOPED_TRACE(eightBit ? "8 data bits" : "7 data bits");
    if (!eightBit) SetSetting(0, "Port1Format", 2);  // 7 data bits, even parity
    ASSERT_EQ(std::system("setxkbmap es"), 0);
    StartProgram(1);
    Xdotool("key ntilde shift+ntilde");
    ASSERT_EQ(std::system("setxkbmap de"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // SDL reads the new layout
    Xdotool("key udiaeresis a");
    EXPECT_EQ(HostReceived("A", 3000), eightBit ? "\xD1\xF1\xDC" "A" : "A");
    LeaveByExitCode();
    ASSERT_EQ(std::system("setxkbmap us"), 0);
  }
}

}  // namespace
}  // namespace pxterm
