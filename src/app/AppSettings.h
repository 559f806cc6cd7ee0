// What the command line gives the running terminal: its root folder, where the USB
// storage is, and Caps Lock at start.
#pragma once

#include <string>

namespace pxterm {

struct AppSettings {
  std::string rootDir;
  std::string usbDir;      // where the panel's "\USB Storage" is; empty = under the root
  bool capsLockOn = true;  // Caps Lock at start: on as the panel's, or off (--caps-lock)
};

}  // namespace pxterm
