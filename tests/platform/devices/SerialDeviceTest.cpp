// The serial line's termios mapping, exclusive opening and non-blocking reads, on
// a pseudo-terminal pair standing in for a serial device.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "platform/devices/SerialDevice.h"
#include "platform/devices/SerialTermios.h"

namespace pxterm {
namespace {

// Both ends stay open for the life of the pair: the tests play the remote side through master and
// look at the line's settings through slave. If openpty fails, path is empty and neither
// descriptor is closed.
struct PtyPair {
  PtyPair() {
    char name[128] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
  }
  ~PtyPair() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  int master = -1;
  int slave = -1;
  std::string path;
};

struct FormatCase {
  std::uint32_t speed;
  int dataBits;
  Parity parity;
  int stopBits;
  bool xonOut, xonIn, cts;
};
// The rows cover five parity settings, both character sizes and both stop bit counts. The three
// flow control flags vary independently of each other, so a mapping that mixed two of them up
// would show.
const FormatCase kFormats[] = {
    {300, 7, Parity::Even, 1, true, true, false},
    {1200, 7, Parity::Odd, 2, true, false, false},
    {2400, 7, Parity::Mark, 1, false, false, true},
    {9600, 7, Parity::Space, 1, false, false, false},
    {19200, 8, Parity::None, 2, false, true, false},
    {4800, 8, Parity::Mark, 1, true, true, true},
};

LineState StateFor(const FormatCase& c) {
  LineState state;
  state.speed = c.speed;
  state.dataBits = static_cast<std::uint8_t>(c.dataBits);
  state.parity = c.parity;
  // Follows from the parity, because reading termios back is expected to report checking exactly
  // when there is a parity.
  state.parityCheck = c.parity != Parity::None;
  state.stopBits = static_cast<std::uint8_t>(c.stopBits);
  state.xonXoffOutput = c.xonOut;
  state.xonXoffInput = c.xonIn;
  state.ctsOutputFlow = c.cts;
  state.xonChar = 17;
  state.xoffChar = 19;
  state.dsrOutputFlow = true;  // no termios equivalent: kept
  state.xonLimit = 123;
  return state;
}

TEST(SerialTermios, EveryFormatMapsOntoRawTermiosAndBack) {
  for (const FormatCase& c : kFormats) {
    termios t{};
    ASSERT_TRUE(LineStateToTermios(StateFor(c), &t));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    // With VMIN and VTIME both 0 a read returns at once with whatever is there, even nothing.
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
    // CMSPAR makes the parity bit constant, and PARODD then selects its value: set for mark, clear
    // for space. Mark therefore needs both flags, space only CMSPAR, and odd only PARODD.
    const bool mark = c.parity == Parity::Mark, space = c.parity == Parity::Space;
    EXPECT_EQ((t.c_cflag & CMSPAR) != 0, mark || space) << c.speed;
    EXPECT_EQ((t.c_cflag & PARODD) != 0, mark || c.parity == Parity::Odd) << c.speed;
    // Supplies the fields that termios cannot hold; they must come out in back unchanged, beside
    // those decoded from t.
    LineState kept;
    kept.dsrOutputFlow = true;
    kept.xonLimit = 123;
    LineState back;
    LineStateFromTermios(t, kept, &back);
    EXPECT_EQ(back.speed, c.speed);
    EXPECT_EQ(back.dataBits, c.dataBits);
    EXPECT_EQ(back.parity, c.parity) << c.speed;
    EXPECT_EQ(back.parityCheck, c.parity != Parity::None);
    EXPECT_EQ(back.stopBits, c.stopBits);
    EXPECT_EQ(back.xonXoffOutput, c.xonOut);
    EXPECT_EQ(back.xonXoffInput, c.xonIn);
    EXPECT_EQ(back.ctsOutputFlow, c.cts);
    EXPECT_EQ(back.xonChar, 17);
    EXPECT_EQ(back.xoffChar, 19);
    EXPECT_TRUE(back.dsrOutputFlow);
    EXPECT_EQ(back.xonLimit, 123);
  }
  LineState odd;
  // There is no termios speed constant for 12345, so the conversion must refuse it rather than
  // pick a near one.
  odd.speed = 12345;
  termios t{};
  EXPECT_FALSE(LineStateToTermios(odd, &t));
}

// A pseudo-terminal keeps speed, stop bits and flow control (its driver forces
// 8 bits without parity), so those round-trip through a real tcsetattr.
TEST(SerialDevice, LineStateIsSetOnTheLine) {
  PtyPair pair;
  ASSERT_FALSE(pair.path.empty());
  auto line = SerialDevice::Open(pair.path);
  ASSERT_NE(line, nullptr);
  // One open line takes the formats one after another, so a flag left over from the previous row
  // would be noticed in the next.
  for (const FormatCase& c : kFormats) {
    ASSERT_TRUE(line->SetLineState(StateFor(c))) << c.speed;
    LineState back;
    ASSERT_TRUE(line->GetLineState(&back));
    EXPECT_EQ(back.speed, c.speed);
    EXPECT_EQ(back.stopBits, c.stopBits);
    EXPECT_EQ(back.xonXoffOutput, c.xonOut);
    EXPECT_EQ(back.xonXoffInput, c.xonIn);
    EXPECT_TRUE(back.dsrOutputFlow);
    termios t{};
    // Settings belong to the terminal and not to a descriptor, so the slave's own descriptor gives
    // a view that does not depend on what the device remembers.
    ASSERT_EQ(::tcgetattr(pair.slave, &t), 0);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
  }
  LineState odd;
  odd.speed = 12345;
  EXPECT_FALSE(line->SetLineState(odd));
}

TEST(SerialDevice, ReadsWhatWaitsWithoutBlockingAndCountsTheQueue) {
  PtyPair pair;
  auto line = SerialDevice::Open(pair.path);
  ASSERT_NE(line, nullptr);
  // Puts the line into raw mode first. In a terminal's usual mode input waits for the end of a
  // line, and the \x13 sent below would be taken as XOFF instead of being delivered.
  ASSERT_TRUE(line->SetLineState(LineState{}));
  char buffer[16];
  EXPECT_EQ(line->Read(buffer, 16), 0);  // nothing waiting: returns at once
  int queued = -1;
  EXPECT_TRUE(line->QueryStatus(&queued));
  EXPECT_EQ(queued, 0);
  ASSERT_EQ(::write(pair.master, "host\x13", 5), 5);
  // Bytes written to the master may take a moment to reach the slave's queue, so the count is
  // polled for about 200 milliseconds.
  for (int wait = 0; wait < 200 && queued < 5; ++wait) {
    line->QueryStatus(&queued);
    ::usleep(1000);
  }
  EXPECT_EQ(queued, 5);
  EXPECT_EQ(line->Read(buffer, 16), 5);
  EXPECT_EQ(std::string(buffer, 5), "host\x13");  // raw: XOFF arrives as data
  EXPECT_EQ(line->Write("key", 3), 3);
  char echo[8] = {};
  ssize_t got = 0;
  for (int wait = 0; wait < 200 && got <= 0; ++wait) {
    got = ::read(pair.master, echo, sizeof echo);
    if (got <= 0) ::usleep(1000);
  }
  // A failed read leaves -1, which would turn into an enormous length; as 0 it gives an empty text
  // and an ordinary test failure.
  EXPECT_EQ(std::string(echo, got > 0 ? got : 0), "key");
}

TEST(SerialDevice, OpensExclusivelyAndOnlyTerminals) {
  PtyPair pair;
  auto first = SerialDevice::Open(pair.path);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SerialDevice::Open(pair.path), nullptr);
  // Close alone must give up the exclusive hold, while the object still exists. The next Open
  // would otherwise be refused like the one before.
  first->Close();
  EXPECT_FALSE(first->IsOpen());
  EXPECT_NE(SerialDevice::Open(pair.path), nullptr);

  const char* dir = std::getenv("TMPDIR");
  const std::string plain =
      std::string(dir != nullptr ? dir : "/tmp") + "/pxterm-notatty-" + std::to_string(::getpid());
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // it is tried as a line. The process number in its name keeps parallel runs apart.
  std::ofstream(plain) << "x";
  EXPECT_EQ(SerialDevice::Open(plain), nullptr);
  std::remove(plain.c_str());
  EXPECT_EQ(SerialDevice::Open("/nonexistent/ttyS0"), nullptr);
}

}  // namespace
}  // namespace pxterm
