// A printer that is a file: output is appended, the printer is always ready, and
// the line state is kept and reported back as written.
#pragma once

#include <memory>
#include <string>

#include "platform/devices/FdDevice.h"

namespace pxterm {

class FileDevice : public FdDevice {
 public:
  // Opens path for appending (created owner-only when missing); nullptr on failure.
  static std::unique_ptr<FileDevice> Open(const std::string& path);

 protected:
  int ReadBytes(std::uint8_t*, int) override { return 0; }
  bool ClearErrorsAndCount(int* inputQueued) override;
  bool ReadLineState(LineState* state) override;
  bool WriteLineState(const LineState& state) override;
  bool DriveDtr(bool) override { return true; }
  bool DriveBreak(bool) override { return true; }
  bool ReadModemStatus(ModemStatus* status) override;

 private:
  explicit FileDevice(int fd) : FdDevice(fd) {}
  LineState lineState_;
};

}  // namespace pxterm
