// The device map from the command line: what "COM1:", "COM2:" and "LPT1:" are on
// this machine (--com1, --com2, --lpt1 SPEC). It opens each device and owns it, and
// says on standard error, once for each cause, why a device is not in use.
#pragma once

#include <memory>
#include <string>

#include "platform/devices/DeviceOpener.h"
#include "platform/devices/OpenProblems.h"

namespace pxterm {

class SerialDevice;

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

// "COM1", "COM2" or "LPT1".
const char* DeviceNameText(DeviceName name);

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
  Device* OpenAgain(DeviceName name) override;
  void Tell(DeviceName name, DeviceEvent event) override;

  // Why the device is not open, in the user's terms; empty while it is open.
  const std::string& Problem(DeviceName name) const { return problems_[Index(name)]; }
  // How the device is named to the user: "COM1 (/dev/ttyUSB0)".
  std::string Label(DeviceName name) const;
  // Whether problems are said on standard error (they are unless switched off).
  void SayProblems(bool on) { say_ = on; }

 private:
  static int Index(DeviceName name) { return static_cast<int>(name); }
  void Failed(int index, const OpenFailure& failure, const char* consequence);
  void Say(int index, const std::string& text) const;

  DeviceSpec specs_[3];
  std::unique_ptr<Device> devices_[3];
  SerialDevice* lines_[3] = {nullptr, nullptr, nullptr};  // the serial ones among them
  bool tried_[3] = {false, false, false};
  // The cause last said, so that a line tried every second says each cause once.
  OpenFailure said_[3];
  std::string problems_[3];
  bool say_ = true;
};

}  // namespace pxterm
