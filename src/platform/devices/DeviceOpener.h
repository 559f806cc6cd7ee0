// Opening the terminal's three devices by their names: the two host lines and the
// printer. The device map serves it from the command line; tests serve loop-backs.
#pragma once

#include "platform/devices/Device.h"

namespace pxterm {

enum class DeviceName { Com1, Com2, Lpt1 };

// What became of a device, told by the ports so that the user learns it.
enum class DeviceEvent {
  Lost,             // the line went away and was closed; it is opened again when back
  HeldBack,         // not opened because a device before it did not open
  RefusedSettings,  // the line refused its line settings and was closed for good
};

class DeviceOpener {
 public:
  virtual ~DeviceOpener() = default;
  // The opened device, or nullptr (or a device that is not open) when it cannot be
  // opened. The opener keeps ownership; the device lives as long as the opener.
  virtual Device* Open(DeviceName name) = 0;
  // True when the user chose to have no such device: not opening it is no failure.
  virtual bool LeftOut(DeviceName name) const = 0;
  // Tries once more to open a device that did not open or went away: the device
  // (the same one Open gave) when it is open now, else nullptr. Only a device that
  // can come back by itself, a serial line, is tried; an opener without such
  // devices keeps this default.
  virtual Device* OpenAgain(DeviceName) { return nullptr; }
  // Lets the user know what became of a device; an opener with nobody to tell
  // keeps this default.
  virtual void Tell(DeviceName, DeviceEvent) {}
};

}  // namespace pxterm
