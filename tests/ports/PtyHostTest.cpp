// The ports over a real pseudo-terminal host: the program's output reaches the
// session's screen through the receive pump, typed keys reach the program, Hold
// Screen's XOFF stops a producer until XON, and the terminal's own flow control
// never becomes a program's input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/PortsFixture.h"
#include "support/TempRoot.h"
#include "platform/devices/DeviceMap.h"

namespace pxterm {
namespace {

using testing::PortsFixture;

struct PtyHost {
  explicit PtyHost(const std::string& command) {
    map.SetSpec(DeviceName::Com1, DeviceSpec{DeviceSpec::Kind::Pty, "", command});
    map.SetSpec(DeviceName::Com2, DeviceSpec{});
    f.ports.OpenDevices(map);
    f.ports.AssignPorts();
    f.ports.TellPageRows();
  }
  // Runs receive steps until row 0 holds want or about two seconds pass.
  std::string PumpUntil(int row, const std::string& want) {
    for (int waited = 0; waited < 2000; ++waited) {
      f.ports.ReceiveStep(0);
      if (f.Row(0, row).find(want) != std::string::npos) break;
      ::usleep(1000);
    }
    return f.Row(0, row);
  }
  int PumpFor(int milliseconds) {
    const std::size_t before = Received().size();
    for (int waited = 0; waited < milliseconds; ++waited) {
      f.ports.ReceiveStep(0);
      ::usleep(1000);
    }
    return static_cast<int>(Received().size() - before);
  }
  std::string Received() const {
    std::string all;
    for (const std::string& chunk : f.services.received[0]) all += chunk;
    return all;
  }
  int Queued() {
    int queued = 0;
    f.ports.sessionPort[0]->QueryStatus(&queued);
    return queued;
  }
  // Waits up to about three seconds for the input queue to reach at least bytes.
  bool QueueReaches(int bytes) {
    for (int waited = 0; waited < 3000; ++waited) {
      if (Queued() >= bytes) return true;
      ::usleep(1000);
    }
    return false;
  }
  PortsFixture f;
  DeviceMap map;
};

TEST(PtyHost, OutputReachesTheScreenAndKeysReachTheProgram) {
  PtyHost host("printf 'rows=%s' \"$(stty size)\"; read line; printf ' got:%s' \"$line\"");
  EXPECT_EQ(host.PumpUntil(0, "rows=24 80"), "rows=24 80");
  host.f.Keys("abc\r");  // echoed by the line discipline, then answered on the next row
  EXPECT_EQ(host.PumpUntil(1, "got:abc"), " got:abc");
  EXPECT_EQ(host.f.Row(0, 0), "rows=24 80abc");
}

TEST(PtyHost, HoldScreenXoffStopsTheProducerUntilXon) {
  // A slow producer, so that a queue that stops growing stopped because of XOFF
  // and not because the pseudo-terminal's buffer is full.
  PtyHost host("while :; do printf y; sleep 0.01; done");
  host.f.Param(0, Param::Port1ReceiveFlow) = 1;
  ASSERT_GT(host.PumpFor(100), 0);
  // Hold Screen: XOFF, and the loop stops running the pump for the session.
  host.f.ports.ToggleHoldScreen(0);
  Device* port = host.f.ports.sessionPort[0];
  int before = 0, after = 0;
  ::usleep(200000);  // what was already on its way lands in the queue
  port->QueryStatus(&before);
  ::usleep(300000);
  port->QueryStatus(&after);
  EXPECT_EQ(after, before);
  EXPECT_LT(after, 100);
  host.f.ports.ToggleHoldScreen(0);  // and XON
  EXPECT_GT(host.PumpFor(300), 0);
}

// A host program writes 300 bytes, pauses, writes 3000 more, then only records its
// input. With every receive flow-control code, both for a program that obeys
// XOFF/XON (IXON) and for one in raw mode: the pump never stops a program host
// (its pseudo-terminal holds a fast writer back without losing a byte), and the
// terminal's own flow control (an XON repeat, Hold Screen's XOFF and XON) never
// becomes the program's input, while Ctrl+S and Ctrl+Q typed by the operator go
// through unchanged (a program with IXON takes them itself).
TEST(PtyHost, FlowControlNeverBecomesTheProgramsInput) {
  struct Host {
    const char* name;
    const char* modes;
    bool obeys;
  } hosts[] = {{"keeps IXON", "-icanon -echo -opost", true}, {"raw mode", "raw -echo", false}};
  const std::string written = std::string(300, 'a') + std::string(3000, 'b');
  for (const Host& h : hosts) {
    for (int code : {0, 1, 2}) {
      SCOPED_TRACE(std::string(h.name) + ", receive flow code " + std::to_string(code));
      testing::TempRoot temp;
      const std::string input = temp.Path("input.bin").string();
      PtyHost host(std::string("stty ") + h.modes +
                   "; (printf '%300s' | tr ' ' a; sleep 0.3; printf '%3000s' | tr ' ' b) &" +
                   " exec cat > '" + input + "'");
      host.f.Param(0, Param::Port1ReceiveFlow) = code;
      ASSERT_TRUE(host.QueueReaches(300));
      host.f.ports.ReceiveStep(0);  // over 200 waiting: a line would be stopped here
      EXPECT_FALSE(host.f.ports.flow[0].mark200);
      EXPECT_TRUE(host.QueueReaches(3000)) << "the program's output was stopped";
      for (int waited = 0; waited < 5000 && host.Received().size() < written.size(); ++waited) {
        host.PumpFor(1);
      }
      host.f.ports.ToggleHoldScreen(0);  // Hold Screen on and off
      host.f.ports.ToggleHoldScreen(0);
      host.f.clock.Advance(kXonRepeatMilliseconds + 1);
      host.f.ports.RepeatXons();  // the host stays quiet: an XON repeat is due
      host.f.Keys("\x13\x11");    // Ctrl+S, Ctrl+Q typed by the operator
      const std::string typed = h.obeys ? "" : "\x13\x11";  // IXON takes them itself
      for (int waited = 0; waited < 2000 && temp.Read("input.bin") != typed; ++waited) {
        ::usleep(1000);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_EQ(temp.Read("input.bin"), typed);
      EXPECT_TRUE(host.Received() == written) << host.Received().size() << " bytes arrived";
    }
  }
}

// The program writes its last text just before it ends: the text comes first, then
// the notice; keys typed meanwhile go nowhere, and Return starts the program again
// in the same session, on a fresh pseudo-terminal.
TEST(PtyHost, AnEndedProgramIsSaidAndReturnStartsItAgain) {
  struct Case {
    const char* ending;
    const char* notice;
  } cases[] = {{"exit 3", "[program ended, status 3; press Return to start it again]"},
               {"kill -9 $$", "[program ended by signal 9; press Return to start it again]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    testing::TempRoot temp;
    const std::string runs = temp.Path("runs").string();
    PtyHost host("n=$(($(cat '" + runs + "' 2>/dev/null || echo 0) + 1)); echo $n > '" + runs +
                 "'; printf 'run %d' $n; " + c.ending);
    EXPECT_EQ(host.PumpUntil(1, "program ended"), c.notice);
    EXPECT_EQ(host.f.Row(0, 0), "run 1");
    host.f.Keys("ls");
    host.PumpFor(100);
    EXPECT_EQ(host.f.Row(0, 2), "");  // nothing echoed, nothing said twice
    host.f.Keys("\r");
    EXPECT_EQ(host.PumpUntil(3, "program ended"), c.notice);
    EXPECT_EQ(host.f.Row(0, 2), "run 2");
    EXPECT_EQ(host.Received(), "run 1run 2");
  }
}

}  // namespace
}  // namespace pxterm
