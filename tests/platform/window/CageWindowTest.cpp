// The real program in cage, the Wayland kiosk compositor of panels (headless
// backend, software rendering), once through SDL's Wayland driver and once through
// XWayland: a host's text is on the screen within 2 s of the start, and a line the
// host writes 6 s later is on it too. The operator's eye is grim, the compositor's
// screenshot tool. cage refuses to run as root, so a root run makes an unprivileged
// user for it. Skipped where cage, grim or Xwayland is missing (scripts/deps.sh
// installs them).

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kTestUser[] = "pxterm-cage-test";
// The headless backend's one output, and the 800 x 600 picture centred on it in
// cells of 10 x 23 pixels.
constexpr int kOutputWidth = 1280, kOutputHeight = 720;
constexpr int kPictureLeft = (kOutputWidth - 800) / 2, kPictureTop = (kOutputHeight - 600) / 2;
constexpr int kCellWidth = 10, kCellHeight = 23;

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // Pixels of the cells (row, columns first … last) of the picture that are lit.
  int LitInCells(int row, int first, int last) const {
    int lit = 0;
    for (int y = kPictureTop + row * kCellHeight; y < kPictureTop + (row + 1) * kCellHeight; ++y) {
      for (int x = kPictureLeft + first * kCellWidth; x < kPictureLeft + (last + 1) * kCellWidth; ++x) {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        lit += p[0] > 128 || p[1] > 128 || p[2] > 128;
      }
    }
    return lit;
  }
};

// A binary PPM (P6, 8 bits), as grim writes it.
bool ReadPpm(const std::string& path, Picture* picture) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  if (!(in >> magic >> picture->width >> picture->height >> maxValue) || magic != "P6" || maxValue != 255) {
    return false;
  }
  in.get();
  picture->rgb.resize(static_cast<std::size_t>(picture->width) * picture->height * 3);
  in.read(reinterpret_cast<char*>(picture->rgb.data()), static_cast<std::streamsize>(picture->rgb.size()));
  return in.gcount() == static_cast<std::streamsize>(picture->rgb.size());
}

class CageWindowTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!Have("cage") || !Have("grim") || !Have("Xwayland")) {
      GTEST_SKIP() << "needs cage, grim and Xwayland (scripts/deps.sh installs them)";
    }
    char folder[] = "/tmp/pxterm-cage.XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    dir_ = folder;
    runtime_ = dir_ + "/run";
    ASSERT_TRUE(fs::create_directory(runtime_));
    ::chmod(runtime_.c_str(), 0700);
    if (::geteuid() == 0) {
      if (::getpwnam(kTestUser) == nullptr) {
        ASSERT_EQ(std::system((std::string("useradd --system --no-create-home --shell /usr/sbin/nologin ") +
                               kTestUser).c_str()), 0);
      }
      const passwd* user = ::getpwnam(kTestUser);
      ASSERT_NE(user, nullptr);
      for (const std::string& path : {dir_, runtime_}) {
        ASSERT_EQ(::chown(path.c_str(), user->pw_uid, user->pw_gid), 0);
      }
      ::chmod(dir_.c_str(), 0755);
      asUser_ = std::string("runuser -u ") + kTestUser + " -- ";
    }
  }

  void TearDown() override {
    if (cage_ > 0) {
      ::kill(cage_, SIGTERM);
      ::waitpid(cage_, nullptr, 0);
    }
    if (!dir_.empty()) {
      std::error_code ignored;
      fs::remove_all(dir_, ignored);
    }
  }

  // Starts cage with the terminal as its one program. The output is turned half
  // round: a window that covers the whole output is otherwise handed to it as it
  // is (direct scan-out), and on the headless backend such frames never reach
  // what grim captures, though they reach a real display; turned, the compositor
  // composes every frame, as on a panel's display card, which cannot show a
  // program's shared-memory buffer directly.
  void StartCage(const std::string& driver) {
    const std::string host = "pty:exec sh -c 'echo HOSTTEXT; sleep 6; echo LATER; exec sleep 60'";
    const std::string command =
        asUser_ + "env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=" + Quoted(runtime_) +
        " WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 SDL_VIDEODRIVER=" + driver +
        " cage -r -r -- " + Quoted(PXTERM_PROGRAM) + " --root " +
        Quoted(dir_ + "/root") + " --com1 " + Quoted(host) + " --com2 none --exit-after 12000";
    started_ = Clock::now();
    cage_ = ::fork();
    ASSERT_GE(cage_, 0);
    if (cage_ == 0) {
      const int log = ::open((dir_ + "/cage.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (log >= 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
      }
      ::setsid();
      ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }

  // One screenshot of the output; false while the compositor is not up.
  bool Screenshot(Picture* picture) {
    const std::string file = dir_ + "/shot.ppm";
    const std::string command = asUser_ + "env XDG_RUNTIME_DIR=" + Quoted(runtime_) +
                                " WAYLAND_DISPLAY=wayland-0 grim -t ppm " + Quoted(file) +
                                " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && ReadPpm(file, picture) &&
           picture->width == kOutputWidth && picture->height == kOutputHeight;
  }

  // Screenshots until shown(picture) holds or seconds after the start have passed;
  // the seconds after the start when it held, or -1.
  template <typename Shown>
  double WaitUntil(double seconds, Shown shown) {
    for (;;) {
      Picture picture;
      const double at = std::chrono::duration<double>(Clock::now() - started_).count();
      if (Screenshot(&picture) && shown(picture)) return at;
      if (at > seconds) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  std::string Log() const {
    std::ifstream in(dir_ + "/cage.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_, runtime_, asUser_;
  pid_t cage_ = -1;
  Clock::time_point started_;
};

TEST_P(CageWindowTest, HostTextShowsAtOnceAndLaterLinesToo) {
  StartCage(GetParam());
  // Row 1 of the screen is the host's first line, "HOSTTEXT"; row 2 the line it
  // writes 6 s later, "LATER" (the cursor waits in its first column until then).
  auto hostText = [](const Picture& p) { return p.LitInCells(1, 0, 7) > 60 && p.LitInCells(1, 10, 40) == 0; };
  auto later = [](const Picture& p) { return p.LitInCells(2, 1, 4) > 30; };
  const double first = WaitUntil(2.0, hostText);
  EXPECT_GE(first, 0) << "no host text on the screen 2 s after the start\n" << Log();
  Picture early;
  ASSERT_TRUE(Screenshot(&early));
  EXPECT_EQ(early.LitInCells(2, 1, 4), 0) << "the later line is there before the host wrote it";
  const double second = WaitUntil(9.0, later);
  EXPECT_GE(second, 6.0) << "the line written 6 s later is not on the screen\n" << Log();
}

INSTANTIATE_TEST_SUITE_P(Drivers, CageWindowTest, ::testing::Values("wayland", "x11"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "x11" ? "XWayland" : "Wayland";
                         });

}  // namespace
