// A terminal's ports over loop-back host devices: two sessions bound to the
// parameter set and initialised, a virtual clock, and services that record what
// the ports log and read. The ports' tests use it as it is; the keyboard's
// tests put a key translator on top.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "emulation/ActiveSession.h"
#include "emulation/RecordingCallouts.h"
#include "emulation/ScreenText.h"
#include "emulation/Session.h"
#include "platform/Clock.h"
#include "platform/devices/LoopbackDevice.h"
#include "ports/Ports.h"
#include "setup/TabStopTable.h"

namespace pxterm::testing {

class RecordingServices : public PortsServices {
 public:
  void AppendReceived(int sessionIndex, const std::uint8_t* bytes, int count) override {
    received[sessionIndex].emplace_back(reinterpret_cast<const char*>(bytes), count);
  }
  void LogTransmitted(int sessionIndex, const std::uint8_t* bytes, int count) override {
    transmitted[sessionIndex] += std::string(reinterpret_cast<const char*>(bytes), count);
  }
  bool PrinterReady() override { return printerReady; }
  std::uint8_t IOReadByte(int port) override {
    portReads.push_back(port);
    return 0;
  }

  void ExitCodeTyped() override { exitTyped = true; }

  std::vector<std::string> received[2];  // one entry per append
  std::string transmitted[2];
  std::vector<int> portReads;
  bool printerReady = true;
  bool exitTyped = false;  // the exit code was typed: the terminal would leave
};

// Opens the fixture's loop-backs; a name listed in failing does not open (nor open
// again: a line unplugged), one in leftOut was given as "none". What the ports tell
// is recorded ("COM1 lost").
class LoopbackOpener : public DeviceOpener {
 public:
  LoopbackDevice com1, com2, lpt1;
  std::vector<DeviceName> failing;
  std::vector<DeviceName> leftOut;
  std::vector<DeviceName> opened;
  std::vector<DeviceName> openedAgain;
  std::vector<std::string> told;
  bool LeftOut(DeviceName name) const override { return Listed(leftOut, name); }
  Device* Open(DeviceName name) override {
    opened.push_back(name);
    return Listed(failing, name) ? nullptr : &Loopback(name);
  }
  // A line plugged in again is open and no longer lost.
  Device* OpenAgain(DeviceName name) override {
    openedAgain.push_back(name);
    if (Listed(failing, name)) return nullptr;
    Loopback(name).open = true;
    Loopback(name).lost = false;
    return &Loopback(name);
  }
  void Tell(DeviceName name, DeviceEvent event) override {
    static const char* const kEvents[] = {"lost", "held back", "refused settings"};
    static const char* const kNames[] = {"COM1", "COM2", "LPT1"};
    told.push_back(std::string(kNames[static_cast<int>(name)]) + " " +
                   kEvents[static_cast<int>(event)]);
  }
  LoopbackDevice& Loopback(DeviceName name) {
    return name == DeviceName::Com1 ? com1 : (name == DeviceName::Com2 ? com2 : lpt1);
  }

 private:
  static bool Listed(const std::vector<DeviceName>& names, DeviceName name) {
    for (DeviceName n : names) {
      if (n == name) return true;
    }
    return false;
  }
};

struct PortsFixture {
  explicit PortsFixture(Tick start = 1000) : clock(start) {
    for (int s = 0; s < 2; ++s) {
      for (char& t : tabs[s]) t = ' ';
      parameters->Value(s, Param::ScrollAtMargin) = 1;  // a line feed on the last row scrolls
      sessions[s].Bind(s, parameters->Set(s), tabs[s], &callouts);
      sessions[s].Initialise();
      sessions[s].Reset();
    }
    ports.OpenDevices(opener);
    ports.AssignPorts();
  }

  int& Param(int set, int number) { return parameters->Value(set, number); }
  LoopbackDevice& Com1() { return opener.com1; }
  LoopbackDevice& Com2() { return opener.com2; }
  LoopbackDevice& Lpt1() { return opener.lpt1; }
  void Keys(const std::string& bytes) {
    ports.SendKeys(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                   static_cast<int>(bytes.size()));
  }
  // Bytes for session s as its host would send them.
  void Feed(int s, const std::string& bytes) {
    sessions[s].ProcessBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                             static_cast<int>(bytes.size()));
  }
  // Page row `row` of session s as text.
  std::string Row(int s, int row) const { return LineText(sessions[s], sessions[s].PageLine(row)); }

  std::unique_ptr<ParameterSet> parameters = std::make_unique<ParameterSet>();
  char tabs[2][kTabColumns];
  RecordingCallouts callouts;
  std::unique_ptr<Session[]> sessionStore = std::make_unique<Session[]>(2);
  Session* sessions = sessionStore.get();
  VirtualClock clock;
  RecordingServices services;
  ActiveSession activeSession;
  LoopbackOpener opener;
  Ports ports{*parameters, sessions, clock, services, activeSession};
};

}  // namespace pxterm::testing
