// Printer output appended to a file.
#include "platform/devices/FileDevice.h"

#include <fcntl.h>
#include <unistd.h>

namespace pxterm {

std::unique_ptr<FileDevice> FileDevice::Open(const std::string& path) {
  // Printed screens may hold what the operator typed: owner-only, as the logs.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  return std::unique_ptr<FileDevice>(new FileDevice(fd));
}

bool FileDevice::ClearErrorsAndCount(int* inputQueued) {
  *inputQueued = 0;
  return true;
}

bool FileDevice::ReadLineState(LineState* state) {
  *state = lineState_;
  return true;
}

bool FileDevice::WriteLineState(const LineState& state) {
  lineState_ = state;
  return true;
}

bool FileDevice::ReadModemStatus(ModemStatus* status) {
  status->dsr = true;
  status->cts = true;
  return true;
}

}  // namespace pxterm
