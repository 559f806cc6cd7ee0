// The command-line device map with session 1's real line counted, for the tests and
// the benchmark of the running terminal: bytes read, receive steps, XOFF and XON
// that went out, other bytes written and the largest input queue seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/devices/DeviceMap.h"
#include "platform/devices/ForwardingDevice.h"
#include "ports/Ports.h"

namespace pxterm::testing {

class CountingDevice : public ForwardingDevice {
 public:
  using ForwardingDevice::ForwardingDevice;

  std::size_t bytesRead = 0;
  long long steps = 0;  // status requests: one per receive step
  int xoffs = 0, xons = 0, otherWritten = 0, largestQueue = 0;

 protected:
  int ReadBytes(std::uint8_t* buffer, int capacity) override {
    const int got = ForwardingDevice::ReadBytes(buffer, capacity);
    if (got > 0) bytesRead += static_cast<std::size_t>(got);
    return got;
  }
  int WriteBytes(const std::uint8_t* bytes, int count) override {
    otherWritten += count;
    return ForwardingDevice::WriteBytes(bytes, count);
  }
  bool WriteFlowControl(std::uint8_t byte) override {
    const bool sent = ForwardingDevice::WriteFlowControl(byte);
    if (sent && byte == kXoff) ++xoffs;
    if (sent && byte == kXon) ++xons;
    return sent;
  }
  bool ClearErrorsAndCount(int* queued) override {
    ++steps;
    const bool ok = ForwardingDevice::ClearErrorsAndCount(queued);
    if (*queued > largestQueue) largestQueue = *queued;
    return ok;
  }
};

class CountingOpener : public DeviceOpener {
 public:
  Device* Open(DeviceName name) override { return Counted(name, map.Open(name)); }
  bool LeftOut(DeviceName name) const override { return map.LeftOut(name); }
  Device* OpenAgain(DeviceName name) override { return Counted(name, map.OpenAgain(name)); }
  void Tell(DeviceName name, DeviceEvent event) override { map.Tell(name, event); }
  Device* Counted(DeviceName name, Device* device) {
    if (name != DeviceName::Com1 || device == nullptr) return device;
    if (!com1) com1 = std::make_unique<CountingDevice>(device);
    return com1.get();
  }
  DeviceMap map;
  std::unique_ptr<CountingDevice> com1;
};

}  // namespace pxterm::testing
