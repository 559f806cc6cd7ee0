// Pseudo-terminal hosts: a program's output read through the device, its terminal
// type and size and their changes, XOFF and XON really stopping and restarting a
// producer and going out only while the program obeys them, reaping.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "platform/devices/DeviceMap.h"
#include "platform/devices/PtyDevice.h"

namespace pxterm {
namespace {

// Reads what the program sends until text contains want or about two seconds pass.
std::string ReadUntil(Device& device, const std::string& want, int milliseconds = 2000) {
  std::string text;
  char buffer[256];
  for (int waited = 0; waited < milliseconds; ++waited) {
    int queued = 0;
    device.QueryStatus(&queued);
    const int got = device.Read(buffer, sizeof buffer);
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
    if (text.find(want) != std::string::npos) break;
    if (got <= 0) ::usleep(1000);
  }
  return text;
}

// Everything readable within the given time.
int Drain(Device& device, int milliseconds) {
  char buffer[4096];
  int total = 0;
  for (int waited = 0; waited < milliseconds; ++waited) {
    const int got = device.Read(buffer, sizeof buffer);
    total += got;
    if (got <= 0) ::usleep(1000);
  }
  return total;
}

TEST(PtyDevice, ProgramOutputArrivesThroughTheDevice) {
  auto host = PtyDevice::Open("printf hello", 24);
  ASSERT_NE(host, nullptr);
  EXPECT_NE(ReadUntil(*host, "hello").find("hello"), std::string::npos);
}

TEST(PtyDevice, ProgramSeesVt220EightyColumnsAndThePageRows) {
  DeviceMap map;
  map.SetSpec(DeviceName::Com2,
              DeviceSpec{DeviceSpec::Kind::Pty, "", "printf '<%s %s>' \"$TERM\" \"$(stty size)\""});
  Device* host = map.Open(DeviceName::Com2);
  ASSERT_NE(host, nullptr);
  host->SetPageRows(42);  // before the program's first transfer
  EXPECT_NE(ReadUntil(*host, ">").find("<vt220 42 80>"), std::string::npos);
}

// The terminal shows ASCII and the DEC graphics, not UTF-8: a program host runs in
// the C locale whatever the desktop's, unless PXTERM_HOST_LOCALE names another.
TEST(PtyDevice, ProgramRunsInTheCLocaleUnlessTheHostLocaleIsGiven) {
  ::setenv("LANG", "C.UTF-8", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::setenv("LC_CTYPE", "C.UTF-8", 1);
  const struct {
    const char* hostLocale;  // nullptr: not set
    const char* seen;
  } cases[] = {{nullptr, "<C|C|>"},
               {"", "<C|C|>"},
               {"en_US.ISO-8859-1", "<en_US.ISO-8859-1|en_US.ISO-8859-1|>"}};
  for (const auto& c : cases) {
    if (c.hostLocale == nullptr) {
      ::unsetenv("PXTERM_HOST_LOCALE");
    } else {
      ::setenv("PXTERM_HOST_LOCALE", c.hostLocale, 1);
    }
    auto host =
        PtyDevice::Open("printf '<%s|%s|%s>' \"$LC_ALL\" \"$LANG\" \"$LC_CTYPE\"", 24);
    ASSERT_NE(host, nullptr);
    EXPECT_NE(ReadUntil(*host, ">").find(c.seen), std::string::npos)
        << (c.hostLocale != nullptr ? c.hostLocale : "(not set)");
  }
  for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE", "PXTERM_HOST_LOCALE"}) ::unsetenv(name);
}

TEST(PtyDevice, ARunningProgramIsToldOfNewPageRows) {
  auto host = PtyDevice::Open("trap 'echo \"size $(stty size)\"' WINCH; echo ready; "
                              "while :; do sleep 0.02; done");
  ASSERT_NE(host, nullptr);
  ASSERT_NE(ReadUntil(*host, "ready").find("ready"), std::string::npos);
  host->SetPageRows(30);
  EXPECT_NE(ReadUntil(*host, "size 30 80").find("size 30 80"), std::string::npos);
}

TEST(PtyDevice, KeysReachTheProgram) {
  auto host = PtyDevice::Open("read line; echo \"got:$line\"", 24);
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(host->Write("abc\r", 4), 4);
  EXPECT_NE(ReadUntil(*host, "got:abc").find("got:abc"), std::string::npos);
}

TEST(PtyDevice, XoffStopsTheProducerAndXonRestartsIt) {
  auto host = PtyDevice::Open("yes", 24);
  ASSERT_NE(host, nullptr);
  ASSERT_FALSE(ReadUntil(*host, "y\r\ny").empty());
  ASSERT_TRUE(host->SendFlowControl(19));  // XOFF
  Drain(*host, 200);  // what was already on its way
  EXPECT_EQ(Drain(*host, 300), 0);
  ASSERT_TRUE(host->SendFlowControl(17));  // XON
  EXPECT_GT(Drain(*host, 300), 0);
}

// While the program has IXON off (raw mode) the terminal's XOFF and XON would be
// its input: they are dropped. Once it obeys them again they go out.
TEST(PtyDevice, FlowControlGoesOutOnlyWhileTheProgramObeysIt) {
  auto host = PtyDevice::Open("stty -ixon; echo raw; read line; stty ixon; echo obeys; sleep 5");
  ASSERT_NE(host, nullptr);
  ASSERT_NE(ReadUntil(*host, "raw").find("raw"), std::string::npos);
  EXPECT_FALSE(host->SendFlowControl(19));
  EXPECT_FALSE(host->SendFlowControl(17));
  ASSERT_EQ(host->Write("go\r", 3), 3);
  ASSERT_NE(ReadUntil(*host, "obeys").find("obeys"), std::string::npos);
  EXPECT_TRUE(host->SendFlowControl(19));
  EXPECT_TRUE(host->SendFlowControl(17));
}

TEST(PtyDevice, EndedProgramIsReapedAndCloseEndsARunningOne) {
  auto done = PtyDevice::Open("exit 0", 24);
  ASSERT_NE(done, nullptr);
  ASSERT_TRUE(done->Start());
  for (int wait = 0; wait < 2000 && done->Running(); ++wait) ::usleep(1000);
  EXPECT_FALSE(done->Running());
  ModemStatus modem;
  EXPECT_TRUE(done->GetModemStatus(&modem));
  EXPECT_FALSE(modem.dsr);

  auto busy = PtyDevice::Open("sleep 30", 24);
  ASSERT_NE(busy, nullptr);
  ASSERT_TRUE(busy->Start());
  EXPECT_TRUE(busy->Running());
  busy->Close();
  EXPECT_FALSE(busy->IsOpen());
  EXPECT_FALSE(busy->Running());
}

TEST(PtyDevice, LineStateIsKeptAsWritten) {
  auto host = PtyDevice::Open("true", 24);
  ASSERT_NE(host, nullptr);
  LineState state;
  state.speed = 300;
  state.parity = Parity::Mark;
  state.dsrOutputFlow = true;
  ASSERT_TRUE(host->SetLineState(state));
  LineState back;
  ASSERT_TRUE(host->GetLineState(&back));
  EXPECT_EQ(back.speed, 300u);
  EXPECT_EQ(back.parity, Parity::Mark);
  EXPECT_TRUE(back.dsrOutputFlow);
}

TEST(LoginShell, IsAnAbsolutePath) {
  EXPECT_EQ(LoginShell().front(), '/');
}

}  // namespace
}  // namespace pxterm
