// The device map from the command line: what "COM1:", "COM2:" and "LPT1:" are on
// this machine (--com1, --com2, --lpt1 SPEC). It opens each device once and owns it.
#pragma once

#include <memory>
#include <string>

#include "platform/devices/DeviceOpener.h"

namespace pxterm {

struct DeviceSpec {
  enum class Kind { None, Serial, Pty, File };
  Kind kind = Kind::None;
  std::string path;     // Serial: the device; File: the file
  std::string command;  // Pty: the program (empty: the user's login shell)
};

// Reads one SPEC: a device path, "pty", "pty:COMMAND", "file:PATH" (LPT1 only) or
// "none". False with a one-line reason in *error when SPEC is not one of those.
bool ParseDeviceSpec(const std::string& text, DeviceName name, DeviceSpec* spec,
                     std::string* error);

class DeviceMap : public DeviceOpener {
 public:
  // COM1 and COM2 start as the user's shell in a pseudo-terminal, LPT1 as none
  // (the application sets the printer file under its root folder).
  DeviceMap();
  ~DeviceMap() override;

  void SetSpec(DeviceName name, const DeviceSpec& spec);
  const DeviceSpec& Spec(DeviceName name) const { return specs_[Index(name)]; }

  // Opens the device the first time; later calls give the same device.
  Device* Open(DeviceName name) override;
  // True for a device given as "none".
  bool LeftOut(DeviceName name) const override;

 private:
  static int Index(DeviceName name) { return static_cast<int>(name); }

  DeviceSpec specs_[3];
  std::unique_ptr<Device> devices_[3];
  bool tried_[3] = {false, false, false};
};

}  // namespace pxterm
