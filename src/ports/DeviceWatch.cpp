// The watch over the devices: a serial line that goes away (an adapter pulled out,
// the far side hung up) is closed and counts as none; once a second every line
// that is gone, and the device the opening stopped at, is tried again, and one that
// opens is set up and routed exactly as at start. Trying never blocks: the lines
// open without waiting.
#include "emulation/Session.h"
#include "ports/Ports.h"

namespace pxterm {

bool Ports::CloseLostLines() {
  bool closed = false;
  for (int slot = 0; slot < 3; ++slot) {
    Device*& handle = Handle(slot);
    if (!Open(handle) || !handle->Lost()) continue;
    opener_->Tell(kDeviceSlots[slot], DeviceEvent::Lost);
    ReleaseDevice(handle);
    gone_[slot] = true;
    closed = true;
  }
  return closed;
}

// Line settings and routes as at start; the hosts of the returned lines get an XON,
// as at start, since one may have been held by an XOFF when its line went away.
void Ports::Resume(const bool* back) {
  if (back[0]) ApplyLineSettings(deviceCom1, 0);
  if (back[1]) ApplyLineSettings(deviceCom2, 1);
  if (back[2]) SetupPrinterLine();
  AssignPorts();
  TellPageRows();
  for (int s = 0; s < 2; ++s) {
    const Device* port = sessionPort[s];
    bool returned = false;
    for (int slot = 0; slot < 3; ++slot) returned |= back[slot] && port == Handle(slot);
    if (!sessionEnabled[s] || !Open(port) || !returned) continue;
    flow[s] = SessionFlow{};
    SendXon(s);
  }
}

bool Ports::WatchDevices() {
  if (opener_ == nullptr) return false;
  const Tick now = clock_.Now();
  if (!DeadlineReached(now, watchDue_)) return false;
  watchDue_ = DeadlineAfter(now, kDeviceWatchMilliseconds);
  const bool closed = CloseLostLines();

  bool retry[3], back[3] = {false, false, false};
  for (int slot = 0; slot < 3; ++slot) retry[slot] = gone_[slot] || awaitedSlot_ == slot;
  for (int slot = 0; slot < 3; ++slot) {
    if (!retry[slot]) continue;
    Device* device = opener_->OpenAgain(kDeviceSlots[slot]);
    if (!Open(device)) continue;
    Handle(slot) = device;
    gone_[slot] = false;
    back[slot] = true;
    if (awaitedSlot_ == slot) OpenFrom(slot + 1, back);  // the opening goes on
  }
  if (!back[0] && !back[1] && !back[2]) return closed;
  Resume(back);
  return true;
}

}  // namespace pxterm
