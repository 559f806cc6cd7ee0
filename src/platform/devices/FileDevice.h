// A printer reached by a path: a regular file (appended, created owner-only when
// missing), a FIFO that a spooler reads, or a printer's character device such as
// /dev/usb/lp0. Opened and written without blocking: a write waits no longer than
// the write time-outs. A FIFO with no reader is said on standard error and tried
// again at the next write. The printer counts as ready; the line state is kept.
#pragma once

#include <memory>
#include <string>

#include "platform/devices/FdDevice.h"

namespace pxterm {

class FileDevice : public FdDevice {
 public:
  // The printer at path, or nullptr (with the system's error number in *error) when
  // path cannot be opened (a FIFO without a reader yet can: it is opened at the
  // first write that finds one).
  static std::unique_ptr<FileDevice> Open(const std::string& path, int* error = nullptr);

  bool IsOpen() const override { return FdDevice::IsOpen() || awaitingReader_; }
  void Close() override;

 protected:
  int ReadBytes(std::uint8_t*, int) override { return 0; }
  int WatchableDescriptor() override { return -1; }  // a printer is never read
  int WriteBytes(const std::uint8_t* bytes, int count) override;
  bool ClearErrorsAndCount(int* inputQueued) override;
  bool ReadLineState(LineState* state) override;
  bool WriteLineState(const LineState& state) override;
  bool DriveDtr(bool) override { return true; }
  bool DriveBreak(bool) override { return true; }
  bool ReadModemStatus(ModemStatus* status) override;

 private:
  FileDevice(int fd, std::string path);
  bool OpenForReader();
  void ReportNoReader();

  std::string path_;
  bool awaitingReader_ = false;  // a FIFO not opened yet for want of a reader
  bool reported_ = false;        // the missing reader was said since the last write
  LineState lineState_;
};

}  // namespace pxterm
