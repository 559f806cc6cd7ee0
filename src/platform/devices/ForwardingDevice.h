// A device that passes every operation on to another device. Tests and
// benchmarks derive from it to watch what crosses a real host line (bytes read,
// XOFF and XON written, queue lengths) by overriding only what they count.
#pragma once

#include "platform/devices/Device.h"

namespace pxterm {

class ForwardingDevice : public Device {
 public:
  explicit ForwardingDevice(Device* inner) : inner_(inner) {}
  bool IsOpen() const override { return IsOpenDevice(inner_); }
  void Close() override { inner_->Close(); }

 protected:
  int ReadBytes(std::uint8_t* b, int n) override { return inner_->Read(b, n); }
  int WriteBytes(const std::uint8_t* b, int n) override { return inner_->Write(b, n); }
  bool ClearErrorsAndCount(int* queued) override { return inner_->QueryStatus(queued); }
  bool CountOutputQueued(int* queued) override { return inner_->QueryOutput(queued); }
  bool ReadLineState(LineState* s) override { return inner_->GetLineState(s); }
  bool WriteLineState(const LineState& s) override { return inner_->SetLineState(s); }
  bool ReadTimeouts(DeviceTimeouts* t) override { return inner_->GetTimeouts(t); }
  bool WriteTimeouts(const DeviceTimeouts& t) override { return inner_->SetTimeouts(t); }
  bool DriveDtr(bool on) override { return inner_->SetDtr(on); }
  bool DriveBreak(bool on) override { return inner_->SetBreak(on); }
  bool ReadModemStatus(ModemStatus* s) override { return inner_->GetModemStatus(s); }
  bool WriteFlowControl(std::uint8_t byte) override { return inner_->SendFlowControl(byte); }
  void ResizePage(int rows) override { inner_->SetPageRows(rows); }
  bool LineLost() override { return inner_->Lost(); }
  bool HostProgramEnded(ProgramEnd* end) override { return inner_->ProgramEnded(end); }
  bool StartProgramAgain() override { return inner_->RestartProgram(); }
  bool HostIsProgram() override { return inner_->RunsProgram(); }
  int WatchableDescriptor() override { return inner_->InputDescriptor(); }

 private:
  Device* inner_;
};

}  // namespace pxterm
