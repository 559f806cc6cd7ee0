// fuzz_receive_pump: the receive pump between loop-back host lines and two
// sessions, driven only through its public steps (ReceiveStep, SendXon) with host
// data, the clock and the printer's readiness between them. Flow control, line
// pacing, the routes of both sessions and printer-controller pass-through all come
// into play. After every step: what the logs got from each line is exactly the
// front of what its host sent, in order, with nothing lost or repeated; a step
// returns what it logged; the printer never gets more than was read; the flow
// marks stay in order and each session's invariants hold.
//
// Input: 6 bytes of settings (flow codes, speeds, routes, pacing, modes), then
// operations: a byte chooses one (its value modulo 8) and the next its argument.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "support/PortsFixture.h"

namespace {

using namespace pxterm;
using fuzz::Check;

constexpr std::size_t kSettingsBytes = 6;

// The traffic log as the pump hands it bytes, kept per line: the device the
// session reads is its route at the moment of the step.
class LineLogs : public PortsServices {
 public:
  void AppendReceived(int sessionIndex, const std::uint8_t* bytes, int count) override {
    Check(count > 0 && bytes != nullptr, "an empty append");
    const Device* port = ports->sessionPort[sessionIndex];
    std::string& log = port == com1 ? logged[0] : logged[1];
    log.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    appended += count;
  }
  void LogTransmitted(int, const std::uint8_t*, int) override {}
  bool PrinterReady() override { return printerReady; }
  std::uint8_t IOReadByte(int) override { return 0; }
  void ExitCodeTyped() override {}

  Ports* ports = nullptr;
  const Device* com1 = nullptr;
  std::string logged[2];  // COM1, COM2
  int appended = 0;
  bool printerReady = true;
};

// Two sessions bound to the parameter set: made once, since a session's store is
// large, and set back to their start for every input.
struct Sessions {
  std::unique_ptr<ParameterSet> parameters = std::make_unique<ParameterSet>();
  std::unique_ptr<ParameterSet> pristine = std::make_unique<ParameterSet>();
  char tabs[2][kTabColumns];
  RecordingCallouts callouts;
  Session sessions[2];

  Sessions() {
    for (int s = 0; s < 2; ++s) parameters->Value(s, Param::ScrollAtMargin) = 1;
    *pristine = *parameters;
  }
  void Restart() {
    *parameters = *pristine;
    callouts.Clear();
    for (int s = 0; s < 2; ++s) {
      for (char& t : tabs[s]) t = ' ';
      sessions[s].Bind(s, parameters->Set(s), tabs[s], &callouts);
      sessions[s].Initialise();
      sessions[s].Reset();
    }
  }
};

// The loop-back lines and the pump, fresh for every input, over the sessions.
struct Pump {
  Sessions& shared;
  Session* sessions = shared.sessions;
  VirtualClock clock{1000};
  ActiveSession activeSession;
  testing::LoopbackOpener opener;
  LineLogs logs;
  Ports pump{*shared.parameters, sessions, clock, logs, activeSession};
  std::string sent[2];  // what the hosts of COM1 and COM2 sent

  explicit Pump(Sessions& s) : shared(s) {
    logs.ports = &pump;
    logs.com1 = &opener.com1;
    pump.OpenDevices(opener);
  }
  int& Param(int set, int number) { return shared.parameters->Value(set, number); }
  LoopbackDevice& Com1() { return opener.com1; }
  LoopbackDevice& Com2() { return opener.com2; }
  void Configure(const std::uint8_t* s) {
    Param(0, Param::Port1ReceiveFlow) = s[0] % 5;
    Param(0, Param::Port2ReceiveFlow) = (s[0] / 5) % 5;
    Param(0, Param::Port1Speed) = s[1] % 10;
    Param(0, Param::Port2Speed) = (s[1] / 10) % 10;
    Param(0, Param::PortRoute) = s[2] % 5;
    Param(1, Param::PortRoute) = (s[2] / 5) % 5;
    Param(0, Param::SecondSession) = (s[2] / 25) & 1;
    Param(0, Param::ScrollPacing) = s[3] % 3;
    Param(1, Param::ScrollPacing) = (s[3] / 3) % 3;
    Param(0, Param::CommMode) = (s[4] % 3);
    Param(1, Param::PrinterMode) = (s[4] / 3) % 3;
    logs.printerReady = (s[5] & 1) != 0;
    pump.ApplyLineSettings(pump.deviceCom1, 0);
    pump.ApplyLineSettings(pump.deviceCom2, 1);
    pump.SetupPrinterLine();
    pump.AssignPorts();
  }
  void HostSends(int line, const std::uint8_t* bytes, std::size_t count) {
    const std::string text(reinterpret_cast<const char*>(bytes), count);
    (line == 0 ? Com1() : Com2()).Receive(text);
    sent[line] += text;
  }
  void Check() const {
    for (int line = 0; line < 2; ++line) {
      fuzz::Check(sent[line].compare(0, logs.logged[line].size(), logs.logged[line]) == 0,
                  "a line's log is the front of what its host sent");
    }
    fuzz::Check(opener.lpt1.Written().size() <= logs.logged[0].size() + logs.logged[1].size(),
                "the printer gets no more than was read");
    for (int s = 0; s < 2; ++s) {
      const SessionFlow& f = pump.flow[s];
      fuzz::Check(!f.mark300 || f.mark200, "throttle level 300 without 200");
      fuzz::Check(!f.mark400 || f.mark300, "throttle level 400 without 300");
      const char* broken = sessions[s].CheckInvariants();
      if (broken[0] != '\0') fuzz::Check(false, broken);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kSettingsBytes) return 0;
  static Sessions* sessions = new Sessions;
  sessions->Restart();
  auto pump = std::make_unique<Pump>(*sessions);
  pump->Configure(data);
  for (std::size_t i = kSettingsBytes; i < size;) {
    const int op = data[i++] % 8;
    const int argument = i < size ? data[i++] : 0;
    switch (op) {
      case 0:
      case 1: {
        const std::size_t count =
            std::min<std::size_t>(static_cast<std::size_t>(argument % 64) + 1, size - i);
        pump->HostSends(op, data + i, count);
        i += count;
        break;
      }
      case 2:
      case 3: {
        const int before = pump->logs.appended;
        const int read = pump->pump.ReceiveStep(op - 2);
        Check(read >= 0 && read == pump->logs.appended - before, "a step returns what it logged");
        break;
      }
      case 4: pump->pump.SendXon(argument & 1); break;
      case 5: pump->clock.Advance(static_cast<std::uint32_t>(argument) * 4); break;
      case 6: pump->logs.printerReady = !pump->logs.printerReady; break;
      default: pump->Com1().writeLimit = argument % 3 == 0 ? 0 : -1; break;  // a stalled line
    }
    pump->Check();
  }
  return 0;
}
