// Opening the devices, their line settings from the port parameters, and the
// routing of both sessions and the printer onto them.
#include "emulation/Session.h"
#include "ports/Ports.h"

namespace pxterm {

namespace {

constexpr int kSerialStatusPort = 0x3FD;

struct SpeedCode {
  std::uint32_t speed;
  std::uint32_t writeMillisecondsPerByte;
};

// Speed codes 0..9; every other code is 9600 bit/s. Codes 7, 8 and 9 are the
// speeds of today's USB adapters; a stored settings file never held them, so every
// file keeps its meaning.
constexpr SpeedCode kSpeeds[] = {
    {300, 35},  {1200, 10}, {1200, 10}, {2400, 5},  {4800, 3},
    {9600, 1},  {19200, 1}, {38400, 1}, {57600, 1}, {115200, 1},
};
constexpr int kSpeedCodes = sizeof kSpeeds / sizeof kSpeeds[0];

SpeedCode SpeedFor(int code) {
  if (code < 0 || code >= kSpeedCodes) return {9600, 1};
  return kSpeeds[code];
}

void ApplyFormat(int code, LineState& state) {
  static constexpr Parity kParities[] = {Parity::None, Parity::Odd, Parity::Even,
                                         Parity::Mark, Parity::Space};
  state.stopBits = 1;
  state.parity = Parity::None;
  if (code >= 0 && code <= 4) {
    state.dataBits = 7;
    state.parity = kParities[code];
  } else if (code >= 5 && code <= 8) {
    state.dataBits = 8;
    state.parity = kParities[code - 5];
  } else {
    state.dataBits = 8;
    if (code >= 9 && code <= 16) state.stopBits = 2;
  }
  state.parityCheck = state.parity != Parity::None;
}

void ApplyHandshake(int code, LineState& state) {
  state.ctsOutputFlow = false;
  state.dsrSensitivity = false;
  state.dtrControl = LineControl::Enable;
  state.rtsControl = LineControl::Enable;
  state.dsrOutputFlow = code == 2;
  state.xonXoffOutput = code == 1 || code == 3;
  state.xonXoffInput = code == 1;
  if (code == 1 || code == 3) {
    state.xonChar = kXon;
    state.xoffChar = kXoff;
  }
}

void SetNoWaitTimeouts(Device& device, std::uint32_t writeMultiplier) {
  DeviceTimeouts timeouts;
  if (!device.GetTimeouts(&timeouts)) return;
  timeouts.readInterval = kReadIntervalNoWait;
  timeouts.readMultiplier = 0;
  timeouts.readConstant = 0;
  timeouts.writeMultiplier = writeMultiplier;
  timeouts.writeConstant = 2;
  device.SetTimeouts(timeouts);
}

}  // namespace

std::uint32_t LineStateFromParameters(const ParameterSet& parameters, int block,
                                      LineState* state) {
  const PortBlock& settings = kPortBlocks[block == 0 ? 0 : 1];
  const SpeedCode speed = SpeedFor(parameters.Value(0, settings.speed));
  state->speed = speed.speed;
  ApplyFormat(parameters.Value(0, settings.format), *state);
  ApplyHandshake(parameters.Value(0, settings.handshake), *state);
  return speed.writeMillisecondsPerByte;
}

Ports::Ports(ParameterSet& parameters, Session* sessions, Clock& clock, PortsServices& services,
             const ActiveSession& activeSession)
    : parameters_(parameters),
      sessions_(sessions),
      clock_(clock),
      services_(services),
      activeSession_(activeSession) {}

bool Ports::Open(const Device* device) const { return IsOpenDevice(device); }

// Slots 0, 1, 2: COM1, COM2, LPT1, the order of opening.
Device*& Ports::Handle(int slot) {
  return slot == 0 ? deviceCom1 : (slot == 1 ? deviceCom2 : deviceLpt1);
}

void Ports::Tell(const Device* device, DeviceEvent event) {
  if (opener_ == nullptr || device == nullptr) return;
  for (int slot = 0; slot < 3; ++slot) {
    if (Handle(slot) == device) {
      opener_->Tell(kDeviceSlots[slot], event);
      return;
    }
  }
}

void Ports::OpenDevices(DeviceOpener& opener) {
  services_.IOReadByte(kSerialStatusPort);
  opener_ = &opener;
  deviceCom1 = nullptr;
  deviceCom2 = nullptr;
  deviceLpt1 = nullptr;
  for (bool& gone : gone_) gone = false;
  watchDue_ = DeadlineAfter(clock_.Now(), kDeviceWatchMilliseconds);
  OpenFrom(0, nullptr);
}

// The first device that fails to open ends the opening: it is awaited, and the
// devices after it wait with it. A device the user left out is no failure: it
// stays none and the devices after it are still opened. opened[slot] is set for
// each device opened.
void Ports::OpenFrom(int firstSlot, bool* opened) {
  awaitedSlot_ = kNoSlot;
  for (int slot = firstSlot; slot < 3; ++slot) {
    if (opener_->LeftOut(kDeviceSlots[slot])) continue;
    Device* device = opener_->Open(kDeviceSlots[slot]);
    if (!Open(device)) {
      awaitedSlot_ = slot;
      for (int later = slot + 1; later < 3; ++later) {
        const DeviceName name = kDeviceSlots[later];
        if (!opener_->LeftOut(name)) opener_->Tell(name, DeviceEvent::HeldBack);
      }
      return;
    }
    Handle(slot) = device;
    if (opened != nullptr) opened[slot] = true;
  }
}

// Closes a device that refused its line settings (or went away) and removes it
// from every route.
void Ports::ReleaseDevice(Device*& device) {
  Device* gone = device;
  if (gone == nullptr) return;
  gone->Close();
  for (Device*& port : sessionPort) {
    if (port == gone) port = nullptr;
  }
  if (printerPort == gone) printerPort = nullptr;
  if (deviceCom1 == gone) deviceCom1 = nullptr;
  if (deviceCom2 == gone) deviceCom2 = nullptr;
  if (deviceLpt1 == gone) deviceLpt1 = nullptr;
  device = nullptr;
  for (int s = 0; s < 2; ++s) {
    if (sessionPort[s] == nullptr) portHandle[s] = kPortSlotNone;
  }
}

void Ports::ApplyLineSettings(Device*& device, int block) {
  if (!Open(device)) return;
  LineState state;
  if (!device->GetLineState(&state)) {
    Tell(device, DeviceEvent::RefusedSettings);
    ReleaseDevice(device);
    return;
  }
  const std::uint32_t writePerByte = LineStateFromParameters(parameters_, block, &state);
  if (!device->SetLineState(state)) {
    Tell(device, DeviceEvent::RefusedSettings);
    ReleaseDevice(device);
    return;
  }
  SetNoWaitTimeouts(*device, writePerByte);
}

void Ports::SetupPrinterLine() {
  if (!Open(deviceLpt1)) return;
  LineState state;
  if (!deviceLpt1->GetLineState(&state)) {
    Tell(deviceLpt1, DeviceEvent::RefusedSettings);
    ReleaseDevice(deviceLpt1);
    return;
  }
  state.speed = 9600;
  state.dataBits = 8;
  state.parity = Parity::None;
  state.stopBits = 1;
  deviceLpt1->SetLineState(state);
  SetNoWaitTimeouts(*deviceLpt1, 1);
}

void Ports::AssignPorts() {
  const Device* before[2] = {sessionPort[0], sessionPort[1]};
  sessionEnabled[0] = true;
  sessionEnabled[1] = parameters_.Value(0, Param::SecondSession) != 0;
  switch (parameters_.Value(0, Param::PortRoute)) {
    case 0: sessionPort[0] = deviceCom1; printerPort = nullptr; break;
    case 1: sessionPort[0] = deviceCom1; printerPort = deviceLpt1; break;
    case 2: sessionPort[0] = deviceCom1; printerPort = deviceCom2; break;
    case 3: sessionPort[0] = deviceCom2; printerPort = deviceLpt1; break;
    case 4: sessionPort[0] = deviceCom2; printerPort = nullptr; break;
    default: break;  // unchanged
  }
  const int route2 = parameters_.Value(1, Param::PortRoute);
  if (route2 >= 0 && route2 <= 2) {
    sessionPort[1] = deviceCom1;
  } else if (route2 == 3 || route2 == 4) {
    sessionPort[1] = deviceCom2;
  } else {
    sessionPort[1] = nullptr;
  }
  for (int s = 0; s < 2; ++s) {
    const Device* port = sessionPort[s];
    int slot = kPortSlotNone;
    if (Open(port) && port == deviceCom1) slot = kPortSlotCom1;
    if (Open(port) && port == deviceCom2) slot = kPortSlotCom2;
    portHandle[s] = slot;
    if (port != before[s]) programEndShown_[s] = false;  // another host now
  }
}

// Session 1 is always served by the receive pump, so a device both sessions are
// routed to takes session 1's rows.
void Ports::TellPageRows() {
  for (Device* device : {deviceCom1, deviceCom2}) {
    if (!Open(device)) continue;
    const int served = sessionPort[0] == device ? 0 : (sessionPort[1] == device ? 1 : -1);
    if (served >= 0) device->SetPageRows(sessions_[served].Rows());
  }
}

}  // namespace pxterm
