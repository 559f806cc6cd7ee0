// Non-blocking reads, bounded writes and the input-queue length over a descriptor.
#include "platform/devices/FdDevice.h"

#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/Clock.h"

namespace pxterm {

namespace {

// The longest a single write may wait for the other side to take its bytes; the
// terminal has one thread, so a stalled line must not stall it for long.
constexpr std::uint64_t kLongestWriteWait = 5000;

}  // namespace

// By the time this runs a subclass is gone, and with it its OnClose: a subclass
// whose hook must run closes the device in its own destructor.
FdDevice::~FdDevice() { ReleaseDescriptor(); }

void FdDevice::NoteFailure(int error) {
  if (error == EIO || error == ENXIO || error == ENODEV) ioFailed_ = true;
}

void FdDevice::Close() {
  if (fd_ < 0) return;
  OnClose();
  ReleaseDescriptor();
}

void FdDevice::ReleaseDescriptor() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

int FdDevice::ReadBytes(std::uint8_t* buffer, int capacity) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, static_cast<size_t>(capacity));
    if (got > 0) return static_cast<int>(got);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) NoteFailure(errno);
    return 0;  // nothing waiting, end of data, or the other side is gone
  }
}

// Writes everything it can; when the other side takes no more, waits for room for
// as long as the write time-outs give this many bytes (at least count + 2 ms).
int FdDevice::WriteBytes(const std::uint8_t* bytes, int count) {
  std::uint64_t budget = static_cast<std::uint64_t>(timeouts_.writeMultiplier) * count +
                         timeouts_.writeConstant;
  if (budget < static_cast<std::uint64_t>(count) + 2) budget = static_cast<std::uint64_t>(count) + 2;
  if (budget > kLongestWriteWait) budget = kLongestWriteWait;
  SystemClock clock;
  int written = 0;
  while (written < count) {
    const ssize_t put = ::write(fd_, bytes + written, static_cast<size_t>(count - written));
    if (put > 0) {
      written += static_cast<int>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      NoteFailure(errno);
      break;
    }
    const std::uint64_t spent = clock.Now();
    if (spent >= budget) break;
    pollfd waitFor{fd_, POLLOUT, 0};
    if (::poll(&waitFor, 1, static_cast<int>(budget - spent)) <= 0) break;
    if (waitFor.revents & (POLLERR | POLLHUP | POLLNVAL)) break;
  }
  return written;
}

// A terminal's transmit queue; a file has none and says so by failing.
bool FdDevice::CountOutputQueued(int* outputQueued) {
  int queued = 0;
  if (::ioctl(fd_, TIOCOUTQ, &queued) != 0) return false;
  *outputQueued = queued < 0 ? 0 : queued;
  return true;
}

bool FdDevice::ClearErrorsAndCount(int* inputQueued) {
  int waiting = 0;
  if (::ioctl(fd_, FIONREAD, &waiting) != 0) {
    NoteFailure(errno);
    return false;
  }
  *inputQueued = waiting < 0 ? 0 : waiting;
  return true;
}

bool FdDevice::ReadTimeouts(DeviceTimeouts* timeouts) {
  *timeouts = timeouts_;
  return true;
}

// Reads never block whatever is set: the descriptor is non-blocking. The write
// values bound how long a write waits for room.
bool FdDevice::WriteTimeouts(const DeviceTimeouts& timeouts) {
  timeouts_ = timeouts;
  return true;
}

}  // namespace pxterm
