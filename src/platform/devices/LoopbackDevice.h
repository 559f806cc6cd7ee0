// A device for tests: the test fills its received queue and reads back what was
// written (each write kept as one chunk) and every line event (DTR, break, line
// state, time-outs). Switches make line-state reads or writes fail, writes short,
// or the status request fail; others stand for a line that went away, a program
// host that ended, and a program host rather than a line. Its descriptor (an
// eventfd) polls readable while the received queue holds bytes, as a line's does.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/devices/Device.h"

namespace pxterm {

class LoopbackDevice : public Device {
 public:
  LoopbackDevice();
  ~LoopbackDevice() override;

  bool IsOpen() const override { return open; }
  void Close() override { open = false; }

  // Bytes the host "sends": they wait in the received queue until read.
  void Receive(const std::string& bytes);
  int Queued() const { return static_cast<int>(received.size()); }

  // Everything written, as one string, and each write as its own chunk.
  std::string Written() const;
  void ClearWritten() { writes.clear(); }

  bool open = true;
  std::vector<std::string> writes;
  // One line per line event, in order: "dtr 0", "dtr 1", "break 1", "break 0",
  // "linestate", "timeouts".
  std::vector<std::string> events;
  LineState lineState;
  DeviceTimeouts timeouts;
  ModemStatus modem{true, true};
  bool failLineStateRead = false;
  bool failLineStateWrite = false;
  bool failTimeouts = false;
  bool failStatus = false;
  int writeLimit = -1;  // when >= 0, at most this many bytes are taken per write
  int outputQueued = 0; // what the transmit queue reports holding
  int statusQueries = 0;
  int pageRows = 0;     // the last page rows told; 0 until told
  bool lost = false;    // the line went away
  bool programEnded = false;  // the program behind it ended (as programEnd says)
  ProgramEnd programEnd;
  int restarts = 0;     // the program was started again this often
  bool programHost = false;   // the host is a program, not a line

 protected:
  int ReadBytes(std::uint8_t* buffer, int capacity) override;
  int WriteBytes(const std::uint8_t* bytes, int count) override;
  bool ClearErrorsAndCount(int* inputQueued) override;
  bool CountOutputQueued(int* queued) override {
    *queued = outputQueued;
    return true;
  }
  bool ReadLineState(LineState* state) override;
  bool WriteLineState(const LineState& state) override;
  bool ReadTimeouts(DeviceTimeouts* out) override;
  bool WriteTimeouts(const DeviceTimeouts& in) override;
  bool DriveDtr(bool on) override;
  bool DriveBreak(bool on) override;
  bool ReadModemStatus(ModemStatus* status) override;
  // Flow-control bytes are written like any other, each as its own chunk.
  bool WriteFlowControl(std::uint8_t byte) override { return WriteBytes(&byte, 1) == 1; }
  void ResizePage(int rows) override { pageRows = rows; }
  bool LineLost() override { return lost; }
  bool HostProgramEnded(ProgramEnd* end) override {
    *end = programEnd;
    return programEnded;
  }
  bool StartProgramAgain() override {
    programEnded = false;
    ++restarts;
    return true;
  }
  bool HostIsProgram() override { return programHost; }
  int WatchableDescriptor() override { return readable_; }

 private:
  void ShowQueued();

  std::deque<std::uint8_t> received;
  int readable_ = -1;  // the eventfd: readable while received holds bytes
};

}  // namespace pxterm
