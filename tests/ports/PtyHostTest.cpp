// The ports over a real pseudo-terminal host: the program's output reaches the
// session's screen through the receive pump, typed keys reach the program, and
// Hold Screen's XOFF stops a producer until XON.
#include <gtest/gtest.h>

#include <unistd.h>

#include "PortsFixture.h"
#include "platform/devices/DeviceMap.h"

namespace pxterm {
namespace {

struct PtyHost {
  explicit PtyHost(const std::string& command) {
    map.SetSpec(DeviceName::Com1, DeviceSpec{DeviceSpec::Kind::Pty, "", command});
    map.SetSpec(DeviceName::Com2, DeviceSpec{});
    f.ports.OpenDevices(map);
    f.ports.AssignPorts();
    map.SetPageRows(DeviceName::Com1, f.sessions[0].rows);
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
    std::size_t before = 0;
    for (const std::string& chunk : f.services.received[0]) before += chunk.size();
    for (int waited = 0; waited < milliseconds; ++waited) {
      f.ports.ReceiveStep(0);
      ::usleep(1000);
    }
    std::size_t after = 0;
    for (const std::string& chunk : f.services.received[0]) after += chunk.size();
    return static_cast<int>(after - before);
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
  host.f.ports.SendHoldXoff(0);
  host.f.sessions[0].held = 1;
  Device* port = host.f.ports.sessionPort[0];
  int before = 0, after = 0;
  ::usleep(200000);  // what was already on its way lands in the queue
  port->QueryStatus(&before);
  ::usleep(300000);
  port->QueryStatus(&after);
  EXPECT_EQ(after, before);
  EXPECT_LT(after, 100);
  host.f.sessions[0].held = 0;
  host.f.ports.SendXon(0);
  EXPECT_GT(host.PumpFor(300), 0);
}

}  // namespace
}  // namespace pxterm
