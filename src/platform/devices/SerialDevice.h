// A real serial line through termios, opened exclusively (TIOCEXCL and an advisory
// lock). Speed, format and handshake map onto termios; DTR, break, DSR and the
// input-queue length onto its ioctls. Fields termios cannot hold are kept.
#pragma once

#include <memory>
#include <string>

#include "platform/devices/FdDevice.h"

namespace pxterm {

class SerialDevice : public FdDevice {
 public:
  // The line at path, or nullptr when it is missing, not a terminal, or in use.
  static std::unique_ptr<SerialDevice> Open(const std::string& path);

 protected:
  bool ReadLineState(LineState* state) override;
  bool WriteLineState(const LineState& state) override;
  bool DriveDtr(bool on) override;
  bool DriveBreak(bool on) override;
  bool ReadModemStatus(ModemStatus* status) override;

 private:
  explicit SerialDevice(int fd) : FdDevice(fd) {}
  LineState kept_;  // what was last written, for the fields termios does not hold
};

}  // namespace pxterm
