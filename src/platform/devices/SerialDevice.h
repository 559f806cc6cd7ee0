// A real serial line through termios, opened exclusively (TIOCEXCL and an advisory
// lock). Speed, format and handshake map onto termios; DTR, break, DSR and the
// input-queue length onto its ioctls. Fields termios cannot hold are kept. A line
// that hangs up (an adapter pulled out) counts as lost; it can be opened again by
// the same path, which for a /dev/serial/by-id/ name finds the adapter again
// whatever number it gets.
#pragma once

#include <memory>
#include <string>

#include "platform/devices/FdDevice.h"
#include "platform/devices/OpenProblems.h"

namespace pxterm {

class SerialDevice : public FdDevice {
 public:
  // The line at path, not open until Connect.
  explicit SerialDevice(std::string path) : FdDevice(-1), path_(std::move(path)) {}
  // The line at path, open, or nullptr (with *failure saying why) when it is
  // missing, not a terminal, or in use.
  static std::unique_ptr<SerialDevice> Open(const std::string& path,
                                            OpenFailure* failure = nullptr);

  // Opens the line by its path; at once, whatever the line's modem lines. True when
  // it is open now, else false with *failure saying why.
  bool Connect(OpenFailure* failure);
  const std::string& Path() const { return path_; }

 protected:
  bool ReadLineState(LineState* state) override;
  bool WriteLineState(const LineState& state) override;
  bool DriveDtr(bool on) override;
  bool DriveBreak(bool on) override;
  bool ReadModemStatus(ModemStatus* status) override;
  bool LineLost() override;

 private:
  std::string path_;
  LineState kept_;  // what was last written, for the fields termios does not hold
};

}  // namespace pxterm
