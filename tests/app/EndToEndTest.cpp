// The whole terminal against real pseudo-terminals: a program writes 1 MiB of text
// as fast as it can and every byte reaches the receive log and the screen. Once
// with the program on a pseudo-terminal host, read as fast as it writes and never
// stopped, once over a pseudo-terminal serial line (at 9600 and at 115200 bit/s),
// where the terminal throttles the far side with XOFF/XON. Then a serial line
// unplugged and plugged in again.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <poll.h>
#include <regex>
#include <sstream>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "RunningTerminalFixture.h"
#include "app/TerminalApp.h"
#include "emulation/ScreenText.h"
#include "platform/devices/DeviceMap.h"
#include "platform/devices/ForwardingDevice.h"
#include "platform/devices/PtyDevice.h"
#include "platform/headless/HeadlessWindow.h"
#include "support/CountingOpener.h"

namespace pxterm {
namespace {
namespace fs = std::filesystem;

constexpr int kWidth = kTestClientWidth, kHeight = kTestClientHeight;
constexpr std::size_t kDataSize = 1u << 20;
constexpr int kRealSecondsLimit = 45;

using testing::CountingDevice;
using testing::CountingOpener;

// Text lines of varied printable characters, each under 80 columns and ended by
// CR LF, numbered so that no two are alike; exactly size bytes.
std::vector<std::string> MakeLines(std::size_t size) {
  std::vector<std::string> lines;
  std::uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  std::size_t total = 0;
  auto add = [&](std::size_t length) {  // length includes CR LF
    std::string line = std::to_string(lines.size()) + ":";
    while (line.size() < length - 3) line += static_cast<char>(0x20 + next() % 95);
    line += static_cast<char>(0x21 + next() % 94);  // never ends in a space
    lines.push_back(line);
    total += length;
  };
  while (size - total > 160) add(20 + next() % 61);
  const std::size_t rest = size - total;
  add(rest / 2);
  add(rest - rest / 2);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, const char* end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Session 1's receive logs in the order they were opened (R MMDDhhmm, then the
// numbered names a rotation in the same minute takes), run together.
std::string SessionOneReceived(const fs::path& logDir) {
  const std::regex pattern(R"(R(\d{8})(?:_(\d+))?\.txt)");
  std::vector<std::pair<std::pair<std::string, int>, fs::path>> logs;
  for (const auto& entry : fs::directory_iterator(logDir)) {
    std::smatch m;
    const std::string name = entry.path().filename().string();
    if (!std::regex_match(name, m, pattern)) continue;
    logs.push_back({{m[1].str(), m[2].matched ? std::stoi(m[2].str()) : 0}, entry.path()});
  }
  std::sort(logs.begin(), logs.end());
  std::string all;
  for (const auto& log : logs) all += ReadFile(log.second);
  return all;
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = root_.Dir();
    lines_ = MakeLines(kDataSize);
    data_ = Joined(lines_, "\r\n");
  }
  void TearDown() override {
    app_.reset();
    window_.reset();
  }

  void Start() {
    window_ = std::make_unique<HeadlessWindow>(clock_, kWidth, kHeight);
    AppSettings settings;
    settings.rootDir = dir_.string();
    app_ = std::make_unique<TerminalApp>(settings, *window_, opener_, nullptr);
    app_->Open();
  }

  // Runs the loop as fast as the machine allows until done() holds; false when a
  // generous real-time limit passes first. Each step may do some work first.
  bool RunUntil(const std::function<bool()>& done, const std::function<void()>& step = {}) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(kRealSecondsLimit);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      if (step) step();
      const std::size_t before = Com1().bytesRead;
      RunTicks(20);
      if (Com1().bytesRead == before) std::this_thread::yield();
    }
    return true;
  }

  // Runs the loop for ms milliseconds of its clock, one tick at a time, and keeps
  // the longest real time a tick took.
  void RunTicks(int ms) {
    for (int t = 0; t < ms; t += 5) {
      const auto begin = std::chrono::steady_clock::now();
      window_->RunFor(5);
      longestTick_ = std::max(longestTick_, std::chrono::steady_clock::now() - begin);
    }
  }
  std::chrono::steady_clock::duration longestTick_{};

  CountingDevice& Com1() { return *opener_.com1; }

  // The checks both runs share: nothing lost or added, a line's host throttled and
  // released (a program host never stopped), the last lines on the screen.
  void ExpectEverythingArrived(bool throttled) {
    window_->RunFor(200);  // nothing more arrives
    EXPECT_EQ(Com1().bytesRead, data_.size());
    if (throttled) {
      EXPECT_GE(Com1().xoffs, 1);
      EXPECT_GE(Com1().xons, 2);  // releases and the start-up XON
    } else {
      EXPECT_EQ(Com1().xoffs, 0);
    }
    EXPECT_EQ(Com1().otherWritten, 0);
    EXPECT_FALSE(app_->ports.flow[0].mark200);
    const std::string lastLines = Joined(
        std::vector<std::string>(lines_.end() - 6, lines_.end()), "\n");
    EXPECT_NE(ScreenText(app_->sessions[0]).find(lastLines), std::string::npos)
        << ScreenText(app_->sessions[0]);
    app_->Leave();  // writes and closes the logs
    const std::string received = SessionOneReceived(dir_ / "HARD DISK" / "PXTERM" / "logs");
    EXPECT_EQ(received.size(), data_.size());
    EXPECT_TRUE(received == data_) << "the receive log differs from the bytes written";
  }

  testing::PreparedRoot root_;
  fs::path dir_;
  std::vector<std::string> lines_;
  std::string data_;
  VirtualClock clock_{1000};
  CountingOpener opener_;
  std::unique_ptr<HeadlessWindow> window_;
  std::unique_ptr<TerminalApp> app_;
};

// The program writes into a pseudo-terminal whose line discipline obeys XOFF/XON;
// with output post-processing off its bytes reach the terminal unchanged. Echo
// stays on, so any byte the terminal sent other than XOFF/XON would come back
// into the data and break the comparison.
TEST_F(EndToEndTest, PtyHostIsReadAsFastAsItWritesAndEveryByteArrives) {
  const fs::path file = dir_ / "data.txt";
  std::ofstream(file, std::ios::binary) << data_;
  DeviceSpec host;
  host.kind = DeviceSpec::Kind::Pty;
  host.command = "stty -opost && exec cat '" + file.string() + "'";
  opener_.map.SetSpec(DeviceName::Com1, host);
  opener_.map.SetSpec(DeviceName::Com2, DeviceSpec{});
  Start();
  window_->RunFor(600);
  ASSERT_NE(opener_.com1, nullptr);
  auto* pty = dynamic_cast<PtyDevice*>(opener_.map.Open(DeviceName::Com1));
  ASSERT_NE(pty, nullptr);
  ASSERT_TRUE(RunUntil([&] { return Com1().bytesRead >= data_.size() && !pty->Running(); }))
      << Com1().bytesRead << " of " << data_.size() << " bytes arrived";
  ExpectEverythingArrived(false);
}

// The real program with a host in raw mode, as vim or less put their terminal: a
// burst far over the throttling marks arrives whole in the receive log, and the
// program's input holds only what was typed, never the terminal's XOFF or XON.
TEST_F(EndToEndTest, RawModeHostOfTheRealProgramReadsOnlyTypedKeys) {
  const std::string burst = data_.substr(0, 16 * 1024);
  std::ofstream(dir_ / "burst.txt", std::ios::binary) << burst;
  const fs::path input = dir_ / "input.bin";
  const fs::path script = dir_ / "script.txt";
  std::ofstream(script) << "wait 4000\ntype 123\nwait 500\nquit\n";
  const std::string host = "stty raw -echo; cat '" + (dir_ / "burst.txt").string() +
                           "' & exec cat > '" + input.string() + "'";
  const std::string command = std::string(PXTERM_PROGRAM) + " --headless --root '" +
                              dir_.string() + "' --size 640x480 --com1 \"pty:" + host +
                              "\" --com2 none --script '" + script.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(input), "123");
  const std::string received = SessionOneReceived(dir_ / "HARD DISK" / "PXTERM" / "logs");
  EXPECT_EQ(received.size(), burst.size());
  EXPECT_TRUE(received == burst) << "the receive log differs from the bytes written";
}

// The terminal run without a display and stopped by a signal (systemctl stop, Ctrl+C)
// leaves as the exit code does: what it read is in the receive log, though the
// log's regular write-out was not yet due.
TEST_F(EndToEndTest, AHeadlessTerminalStoppedByASignalWritesItsLogsOut) {
  const fs::path pidFile = dir_ / "pid";
  const std::string command = std::string(PXTERM_PROGRAM) + " --headless --root '" + dir_.string() +
                              "' --size 640x480 --com1 \"pty:printf stopped-by-signal; exec sleep 30\"" +
                              " --com2 none --lpt1 none & echo $! > '" + pidFile.string() + "'; wait";
  std::thread run([&] { EXPECT_EQ(std::system(command.c_str()), 0); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  const std::string pid = ReadFile(pidFile);
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(std::system(("kill -TERM " + pid).c_str()), 0);
  run.join();
  EXPECT_EQ(SessionOneReceived(dir_ / "HARD DISK" / "PXTERM" / "logs"), "stopped-by-signal");
}

// A pseudo-terminal standing in for a cable: the wire copies bytes both ways
// between two masters, 256 at a time and only when the far side takes them, and
// counts what the terminal sends.
class Wire {
 public:
  Wire(int a, int b) : a_(a), b_(b), thread_([this] { Run(); }) {}
  ~Wire() {
    stop_ = true;
    thread_.join();
  }
  std::atomic<int> xoffs{0}, xons{0}, other{0};

 private:
  struct Leg {
    int from, to;
    std::uint8_t buffer[256];
    int start = 0, end = 0;
  };
  void Move(Leg& leg, bool towardProducer) {
    if (leg.start == leg.end) {
      const ssize_t got = ::read(leg.from, leg.buffer, sizeof leg.buffer);
      leg.start = 0;
      leg.end = got > 0 ? static_cast<int>(got) : 0;
      for (int i = 0; towardProducer && i < leg.end; ++i) {
        if (leg.buffer[i] == kXoff) ++xoffs;
        else if (leg.buffer[i] == kXon) ++xons;
        else ++other;
      }
    }
    if (leg.start < leg.end) {
      const ssize_t put = ::write(leg.to, leg.buffer + leg.start, static_cast<size_t>(leg.end - leg.start));
      if (put > 0) leg.start += static_cast<int>(put);
    }
  }
  void Run() {
    Leg toProducer{a_, b_, {}}, toTerminal{b_, a_, {}};
    while (!stop_) {
      pollfd wait[2] = {
          {toProducer.start == toProducer.end ? a_ : b_,
           static_cast<short>(toProducer.start == toProducer.end ? POLLIN : POLLOUT), 0},
          {toTerminal.start == toTerminal.end ? b_ : a_,
           static_cast<short>(toTerminal.start == toTerminal.end ? POLLIN : POLLOUT), 0}};
      ::poll(wait, 2, 10);
      Move(toProducer, true);
      Move(toTerminal, false);
    }
  }
  int a_, b_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A master, non-blocking, with its slave's path.
int OpenMaster(std::string* slavePath) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return -1;
  const char* name = nullptr;
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || (name = ::ptsname(master)) == nullptr) {
    ::close(master);
    return -1;
  }
  *slavePath = name;
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  return master;
}

// Sets a parameter of session 1's working settings in the test's root.
void SetWorkingSetting(const fs::path& root, const std::string& name, int value) {
  const fs::path file = root / "HARD DISK" / "PXTERM" / "eiavals.txt";
  std::string text = ReadFile(file);
  const std::size_t at = text.find(name + ",");
  text.replace(at, text.find(',', at + name.size() + 1) - at, name + "," + std::to_string(value));
  std::ofstream(file, std::ios::binary) << text;
}

// The serial line at the speed of a speed code: the delivered 9600 bit/s (code 5)
// and the 115200 bit/s of today's USB adapters (code 9).
class SerialLineTest : public EndToEndTest, public ::testing::WithParamInterface<int> {};

// The terminal opens the slave of pseudo-terminal A as its serial line; the
// producer writes to the slave of pseudo-terminal B, raw but with IXON and echo
// on; the wire joins the two masters. The terminal's XOFF travels the wire and
// stops the producer in B's line discipline.
TEST_P(SerialLineTest, OverAWireThrottlesTheProducer) {
  std::string lineA, slaveBPath;
  const int masterA = OpenMaster(&lineA);
  const int masterB = OpenMaster(&slaveBPath);
  ASSERT_GE(masterA, 0);
  ASSERT_GE(masterB, 0);
  const int slaveB = ::open(slaveBPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slaveB, 0);
  termios t{};
  ASSERT_EQ(::tcgetattr(slaveB, &t), 0);
  ::cfmakeraw(&t);
  t.c_iflag |= IXON;
  t.c_lflag |= ECHO;
  t.c_cc[VSTART] = kXon;
  t.c_cc[VSTOP] = kXoff;
  ASSERT_EQ(::tcsetattr(slaveB, TCSANOW, &t), 0);

  DeviceSpec line;
  line.kind = DeviceSpec::Kind::Serial;
  line.path = lineA;
  opener_.map.SetSpec(DeviceName::Com1, line);
  opener_.map.SetSpec(DeviceName::Com2, DeviceSpec{});
  SetWorkingSetting(dir_, "Port1Speed", GetParam());
  Start();
  window_->RunFor(600);  // the line is opened and set raw before anything crosses it
  ASSERT_NE(opener_.com1, nullptr);
  ASSERT_TRUE(app_->ports.sessionEnabled[0]);
  termios lineState{};
  ASSERT_EQ(::tcgetattr(masterA, &lineState), 0);  // a master reports its slave's settings
  EXPECT_EQ(::cfgetospeed(&lineState), GetParam() == 9 ? B115200 : B9600);

  std::atomic<bool> produced{false};
  auto wire = std::make_unique<Wire>(masterA, masterB);
  std::thread producer([&] {
    std::size_t written = 0;
    while (written < data_.size()) {
      const ssize_t put = ::write(slaveB, data_.data() + written, data_.size() - written);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      written += static_cast<std::size_t>(put);
    }
    produced = written == data_.size();
  });
  const bool ok = RunUntil([&] { return produced && Com1().bytesRead >= data_.size(); });
  // Every XOFF the terminal wrote crosses the wire (the last may still be on it).
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (wire->xoffs != Com1().xoffs && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(wire->xoffs, 1);
  EXPECT_EQ(wire->xoffs, Com1().xoffs);
  EXPECT_EQ(wire->other, 0);
  wire.reset();
  ::close(masterB);  // a producer still stopped gets an error and ends
  producer.join();
  ::close(slaveB);
  ASSERT_TRUE(ok) << Com1().bytesRead << " of " << data_.size() << " bytes arrived";
  ExpectEverythingArrived(true);
  ::close(masterA);
}

// A pseudo-terminal standing in for a USB serial adapter: the terminal opens its
// slave by a name in the test folder, as it would /dev/ttyUSB0, and the test is
// the far end. Unplugging it closes the far side, which hangs the line up.
class Adapter {
 public:
  Adapter() { master_ = OpenMaster(&slave_); }
  ~Adapter() { Unplug(); }
  const std::string& Slave() const { return slave_; }
  void Unplug() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  // Writes of bytes, from *sent on, what the line takes now.
  void Send(const std::string& bytes, std::size_t* sent) {
    while (*sent < bytes.size()) {
      const ssize_t put = ::write(master_, bytes.data() + *sent, bytes.size() - *sent);
      if (put <= 0) return;
      *sent += static_cast<std::size_t>(put);
    }
  }

 private:
  int master_ = -1;
  std::string slave_;
};

// Points name at target, replacing what was there.
void Link(const fs::path& name, const fs::path& target) {
  fs::remove(name);
  fs::create_directories(name.parent_path());
  fs::create_symlink(target, name);
}

// The last whole line of text (lines end with CR LF).
std::string LastLine(const std::string& text) {
  const std::size_t end = text.rfind("\r\n");
  const std::size_t start = text.rfind("\r\n", end - 1) + 2;
  return text.substr(start, end - start);
}

// How the adapter is reached, and when it is pulled out.
struct Unplugging {
  bool byId;      // by a /dev/serial/by-id style link, else by its node's name
  bool midBurst;  // in the middle of a burst, else while the line is idle
};
void PrintTo(const Unplugging& u, std::ostream* out) {
  *out << (u.byId ? "by-id link, " : "path, ") << (u.midBurst ? "mid-burst" : "idle");
}
class ReconnectTest : public EndToEndTest, public ::testing::WithParamInterface<Unplugging> {};

// An adapter pulled out and put back, idle or in the middle of a burst, reached by
// its node's name (which comes back the same) or by a by-id link (which then
// points at another node, as when the adapter comes back as ttyUSB1). The session
// resumes without a restart; the receive log holds every byte the terminal read,
// before and after, and no tick of the loop is held up.
TEST_P(ReconnectTest, AnAdapterPulledOutAndPutBackResumes) {
  const Unplugging c = GetParam();
  const std::string before = data_.substr(0, 40000), after = data_.substr(40000, 8000);
  auto adapter = std::make_unique<Adapter>();
  const fs::path node = dir_ / "dev" / "ttyUSB0", byId = dir_ / "dev" / "by-id" / "usb-adapter";
  const fs::path path = c.byId ? byId : node;
  Link(node, adapter->Slave());
  if (c.byId) Link(byId, "../ttyUSB0");
  opener_.map.SetSpec(DeviceName::Com1, DeviceSpec{DeviceSpec::Kind::Serial, path.string(), ""});
  opener_.map.SetSpec(DeviceName::Com2, DeviceSpec{});
  ::testing::internal::CaptureStderr();
  Start();
  RunTicks(600);
  ASSERT_TRUE(IsOpenDevice(app_->ports.sessionPort[0]));

  std::size_t sent = 0;
  const std::size_t stopAt = c.midBurst ? before.size() / 2 : before.size();
  ASSERT_TRUE(RunUntil([&] { return Com1().bytesRead >= stopAt; },
                       [&] { adapter->Send(before, &sent); }));
  adapter->Unplug();
  fs::remove(node);
  if (c.byId) fs::remove(byId);
  RunTicks(3000);  // the loss is seen; the line is tried again, and is missing
  EXPECT_EQ(app_->ports.sessionPort[0], nullptr);
  const std::size_t readBefore = Com1().bytesRead;
  EXPECT_TRUE(c.midBurst ? readBefore < before.size() : readBefore == before.size());

  adapter = std::make_unique<Adapter>();
  if (c.byId) {
    Link(dir_ / "dev" / "ttyUSB1", adapter->Slave());
    Link(byId, "../ttyUSB1");
  } else {
    Link(node, adapter->Slave());
  }
  RunTicks(1100);
  ASSERT_TRUE(IsOpenDevice(app_->ports.sessionPort[0]));
  sent = 0;
  ASSERT_TRUE(RunUntil([&] { return Com1().bytesRead >= readBefore + after.size(); },
                       [&] { adapter->Send(after, &sent); }));
  RunTicks(200);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "pxterm: COM1 (" + path.string() + "): the line went away; it is opened again "
                  "as soon as it is back\npxterm: COM1 (" + path.string() + "): open now\n");
  EXPECT_NE(ScreenText(app_->sessions[0]).find(LastLine(after) + "\n"), std::string::npos)
      << ScreenText(app_->sessions[0]);
  app_->Leave();
  const std::string received = SessionOneReceived(dir_ / "HARD DISK" / "PXTERM" / "logs");
  EXPECT_EQ(received.size(), readBefore + after.size());
  EXPECT_TRUE(received == before.substr(0, readBefore) + after)
      << "the receive log differs from the bytes read";
  EXPECT_LT(longestTick_, std::chrono::milliseconds(250));
}

INSTANTIATE_TEST_SUITE_P(Adapters, ReconnectTest,
                         ::testing::Values(Unplugging{false, false}, Unplugging{false, true},
                                           Unplugging{true, false}, Unplugging{true, true}),
                         [](const ::testing::TestParamInfo<Unplugging>& info) {
                           return std::string(info.param.byId ? "ByIdLink" : "ByPath") +
                                  (info.param.midBurst ? "MidBurst" : "Idle");
                         });

INSTANTIATE_TEST_SUITE_P(Speeds, SerialLineTest, ::testing::Values(5, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 9 ? "At115200" : "At9600";
                         });

}  // namespace
}  // namespace pxterm
