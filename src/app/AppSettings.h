// What the command line gives the running terminal: its root folder, where the USB
// storage is, Caps Lock at start, and where the delivered data is.
#pragma once

#include <string>

namespace pxterm {

struct AppSettings {
  std::string rootDir;
  std::string usbDir;      // where the panel's "\USB Storage" is; empty = under the root
  bool capsLockOn = true;  // Caps Lock at start: on as the panel's, or off (--caps-lock)
  // The delivered data, from which a working file that a field update deleted is
  // restored as a start restores it; empty when unknown.
  std::string deliveredDir;
};

}  // namespace pxterm
