// Parsing device specs and opening the devices they name.
#include "platform/devices/DeviceMap.h"

#include "platform/devices/FileDevice.h"
#include "platform/devices/PtyDevice.h"
#include "platform/devices/SerialDevice.h"

namespace pxterm {

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

bool ParseDeviceSpec(const std::string& text, DeviceName name, DeviceSpec* spec,
                     std::string* error) {
  DeviceSpec parsed;
  std::string reason;
  if (text == "none") {
    parsed.kind = DeviceSpec::Kind::None;
  } else if (text == "pty") {
    parsed.kind = DeviceSpec::Kind::Pty;
  } else if (StartsWith(text, "pty:")) {
    parsed.kind = DeviceSpec::Kind::Pty;
    parsed.command = text.substr(4);
    if (parsed.command.empty()) reason = "pty: needs a command after the colon";
  } else if (StartsWith(text, "file:")) {
    parsed.kind = DeviceSpec::Kind::File;
    parsed.path = text.substr(5);
    if (name != DeviceName::Lpt1) reason = "file:PATH is for the printer (--lpt1) only";
    else if (parsed.path.empty()) reason = "file: needs a path after the colon";
  } else if (text.find('/') != std::string::npos) {
    parsed.kind = DeviceSpec::Kind::Serial;
    parsed.path = text;
  } else {
    reason = "expected a device path, pty, pty:COMMAND, file:PATH or none";
  }
  if (!reason.empty()) {
    if (error != nullptr) *error = "bad device '" + text + "': " + reason;
    return false;
  }
  if (spec != nullptr) *spec = parsed;
  return true;
}

DeviceMap::DeviceMap() {
  specs_[Index(DeviceName::Com1)].kind = DeviceSpec::Kind::Pty;
  specs_[Index(DeviceName::Com2)].kind = DeviceSpec::Kind::Pty;
}

DeviceMap::~DeviceMap() = default;

void DeviceMap::SetSpec(DeviceName name, const DeviceSpec& spec) { specs_[Index(name)] = spec; }

Device* DeviceMap::Open(DeviceName name) {
  const int i = Index(name);
  if (tried_[i]) return devices_[i].get();
  tried_[i] = true;
  const DeviceSpec& spec = specs_[i];
  switch (spec.kind) {
    case DeviceSpec::Kind::Serial: devices_[i] = SerialDevice::Open(spec.path); break;
    case DeviceSpec::Kind::Pty: devices_[i] = PtyDevice::Open(spec.command); break;
    case DeviceSpec::Kind::File: devices_[i] = FileDevice::Open(spec.path); break;
    case DeviceSpec::Kind::None: break;
  }
  return devices_[i].get();
}

bool DeviceMap::LeftOut(DeviceName name) const {
  return specs_[Index(name)].kind == DeviceSpec::Kind::None;
}

}  // namespace pxterm
