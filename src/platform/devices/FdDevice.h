// The part shared by devices over a Linux file descriptor: reads that never block,
// writes that wait for room no longer than the write time-outs allow, the input
// queue length, and the time-outs kept as set.
#pragma once

#include "platform/devices/Device.h"

namespace pxterm {

class FdDevice : public Device {
 public:
  ~FdDevice() override;
  bool IsOpen() const override { return fd_ >= 0; }
  void Close() override;

 protected:
  explicit FdDevice(int fd) : fd_(fd) {}
  int Fd() const { return fd_; }
  // Takes a descriptor opened later, for a device created before it could open
  // or opened again after it was closed.
  void AdoptFd(int fd) {
    if (fd_ >= 0) return;
    fd_ = fd;
    ioFailed_ = false;
  }
  // True once a read, write or status request failed in a way that only a line
  // that has gone away fails (an input/output error, the device gone).
  bool IoFailed() const { return ioFailed_; }
  // Called by Close before the descriptor is released.
  virtual void OnClose() {}

  int ReadBytes(std::uint8_t* buffer, int capacity) override;
  int WriteBytes(const std::uint8_t* bytes, int count) override;
  bool ClearErrorsAndCount(int* inputQueued) override;
  bool CountOutputQueued(int* outputQueued) override;
  bool ReadTimeouts(DeviceTimeouts* timeouts) override;
  bool WriteTimeouts(const DeviceTimeouts& timeouts) override;
  // A line or a file carries a flow-control byte like any other.
  bool WriteFlowControl(std::uint8_t byte) override { return WriteBytes(&byte, 1) == 1; }
  // Lines and files have no page.
  void ResizePage(int) override {}
  // Only a serial line is watched for going away; only a program host ends.
  bool LineLost() override { return false; }
  bool HostProgramEnded(ProgramEnd*) override { return false; }
  bool StartProgramAgain() override { return false; }
  bool HostIsProgram() override { return false; }
  int WatchableDescriptor() override { return fd_; }

 private:
  void NoteFailure(int error);
  void ReleaseDescriptor();  // the descriptor closed, no hook: the destructor's close

  int fd_;
  bool ioFailed_ = false;
  DeviceTimeouts timeouts_;
};

}  // namespace pxterm
