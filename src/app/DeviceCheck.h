// pxterm --check, an integrator's first command: the devices opened as a start
// opens them, one line per device on standard output saying its state, and an exit
// status that tells whether every device is ready. A check changes nothing on
// disk: it prepares no data folder and creates no printer file.
#pragma once

namespace pxterm {

class DeviceMap;
class RootFolder;

// Opens COM1, COM2 and LPT1 in the order of a start (none after one that fails),
// gives the serial lines the line settings of the root's working settings (the
// delivered ones where the root has none yet, as a start would copy them in), and
// prints one line per device. A program host is ready when its program can be
// started; a printer file that is not there yet, when it can be created. 0 when
// every device not given as none is ready, else 1.
int CheckDevices(DeviceMap& devices, const RootFolder& root, const RootFolder& delivered);

}  // namespace pxterm
