// pxterm --check, an integrator's first command: the devices opened as a start
// opens them, one line per device on standard output saying its state, and an exit
// status that tells whether every device is ready.
#pragma once

namespace pxterm {

class DeviceMap;
class RootFolder;

// Opens COM1, COM2 and LPT1 in the order of a start (none after one that fails),
// gives the serial lines the line settings of the root's working settings, and
// prints one line per device. 0 when every device not given as none opened and
// took its settings, else 1.
int CheckDevices(DeviceMap& devices, const RootFolder& root);

}  // namespace pxterm
