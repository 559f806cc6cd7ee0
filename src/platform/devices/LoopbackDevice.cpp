// The loop-back test device: a queue the test fills, a record of what was written.
#include "platform/devices/LoopbackDevice.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace pxterm {

// Non-blocking because ShowQueued reads the eventfd even when its count is 0, where a blocking
// descriptor would hang.
LoopbackDevice::LoopbackDevice() : readable_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

LoopbackDevice::~LoopbackDevice() {
  if (readable_ >= 0) ::close(readable_);
}

// The eventfd's count is 1 while bytes wait and 0 once they are all read.
void LoopbackDevice::ShowQueued() {
  if (readable_ < 0) return;
  std::uint64_t count = 0;
  // The read resets the count to 0, or fails at once if it is 0 already, so the write below starts
  // from 0: two calls to Receive leave 1, not 2.
  [[maybe_unused]] ssize_t done = ::read(readable_, &count, sizeof count);
  if (received.empty()) return;
  count = 1;
  done = ::write(readable_, &count, sizeof count);
}

void LoopbackDevice::Receive(const std::string& bytes) {
  for (char c : bytes) received.push_back(static_cast<std::uint8_t>(c));
  ShowQueued();
}

std::string LoopbackDevice::Written() const {
  std::string all;
  for (const std::string& chunk : writes) all += chunk;
  return all;
}

int LoopbackDevice::ReadBytes(std::uint8_t* buffer, int capacity) {
  int count = 0;
  while (count < capacity && !received.empty()) {
    buffer[count++] = received.front();
    received.pop_front();
  }
  // With 5 bytes queued and a capacity of 3, this makes the descriptor readable again for the 2
  // left.
  if (count > 0) ShowQueued();
  return count;
}

int LoopbackDevice::WriteBytes(const std::uint8_t* bytes, int count) {
  // A limit of 4 cuts a write of 10 to 4; a limit of 0 takes nothing but still records an empty
  // chunk.
  int taken = (writeLimit >= 0 && writeLimit < count) ? writeLimit : count;
  writes.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(taken));
  return taken;
}

bool LoopbackDevice::ClearErrorsAndCount(int* inputQueued) {
  // Counted before the failure check, so failed requests count too.
  ++statusQueries;
  if (failStatus) return false;
  *inputQueued = Queued();
  return true;
}

bool LoopbackDevice::ReadLineState(LineState* state) {
  if (failLineStateRead) return false;
  *state = lineState;
  return true;
}

bool LoopbackDevice::WriteLineState(const LineState& state) {
  // A refused state leaves both lineState and events as they were.
  if (failLineStateWrite) return false;
  lineState = state;
  events.push_back("linestate");
  return true;
}

bool LoopbackDevice::ReadTimeouts(DeviceTimeouts* out) {
  if (failTimeouts) return false;
  *out = timeouts;
  return true;
}

bool LoopbackDevice::WriteTimeouts(const DeviceTimeouts& in) {
  if (failTimeouts) return false;
  timeouts = in;
  events.push_back("timeouts");
  return true;
}

// Only the event is recorded; modem stays as the test set it, whatever DTR does.
bool LoopbackDevice::DriveDtr(bool on) {
  events.push_back(on ? "dtr 1" : "dtr 0");
  return true;
}

bool LoopbackDevice::DriveBreak(bool on) {
  events.push_back(on ? "break 1" : "break 0");
  return true;
}

bool LoopbackDevice::ReadModemStatus(ModemStatus* status) {
  *status = modem;
  return true;
}

}  // namespace pxterm
