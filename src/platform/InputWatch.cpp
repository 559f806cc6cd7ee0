// Waiting for input on the host lines' descriptors with poll, the descriptors that
// only report a hang-up left out.
#include "platform/InputWatch.h"

#include <poll.h>
#include <time.h>

#include <cstdint>

namespace pxterm {

namespace {

constexpr short kGone = POLLHUP | POLLERR | POLLNVAL;

std::int64_t MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

int WaitForInput(int* fds, int* count, int extraFd, int timeoutMs) {
  const std::int64_t end = timeoutMs > 0 ? MonotonicMs() + timeoutMs : 0;
  for (;;) {
    pollfd polled[InputWatch::kMaxDescriptors + 1];
    int n = 0;
    for (int i = 0; i < *count && n < InputWatch::kMaxDescriptors; ++i) polled[n++] = {fds[i], POLLIN, 0};
    const int watched = n;
    if (extraFd >= 0) polled[n++] = {extraFd, POLLIN, 0};
    int wait = timeoutMs;
    if (timeoutMs > 0) {
      const std::int64_t left = end - MonotonicMs();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    const int ready = ::poll(polled, static_cast<nfds_t>(n), wait);
    if (ready <= 0) return 0;  // a signal ends the wait too: the caller looks again
    if (extraFd >= 0 && (polled[watched].revents & POLLIN) != 0) return 2;
    int kept = 0;
    bool input = false;
    for (int i = 0; i < watched; ++i) {
      if ((polled[i].revents & kGone) != 0) continue;
      if ((polled[i].revents & POLLIN) != 0) input = true;
      fds[kept++] = fds[i];
    }
    *count = kept;
    if (input) return 1;
    if (timeoutMs == 0) return 0;
  }
}

bool InputWatch::Set(const int* fds, int count) {
  int next[kMaxDescriptors];
  int n = 0;
  for (int i = 0; i < count && n < kMaxDescriptors; ++i) {
    if (fds[i] >= 0) next[n++] = fds[i];
  }
  bool same = n == count_;
  for (int i = 0; same && i < n; ++i) same = next[i] == fds_[i];
  for (int i = 0; i < n; ++i) fds_[i] = next[i];
  count_ = n;
  return !same;
}

int InputWatch::WaitWith(int extraFd, int timeoutMs) {
  const int woken = WaitForInput(fds_, &count_, extraFd, timeoutMs);
  if (woken == 1) count_ = 0;
  return woken;
}

}  // namespace pxterm
