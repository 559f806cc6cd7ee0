// Opening the terminal's three devices by their names: the two host lines and the
// printer. The device map serves it from the command line; tests serve loop-backs.
#pragma once

#include "platform/devices/Device.h"

namespace pxterm {

enum class DeviceName { Com1, Com2, Lpt1 };

class DeviceOpener {
 public:
  virtual ~DeviceOpener() = default;
  // The opened device, or nullptr (or a device that is not open) when it cannot be
  // opened. The opener keeps ownership; the device lives as long as the opener.
  virtual Device* Open(DeviceName name) = 0;
  // True when the user chose to have no such device: not opening it is no failure.
  virtual bool LeftOut(DeviceName name) const = 0;
};

}  // namespace pxterm
