// The host lines' descriptors the loop waits on besides the window's own events:
// when one of them has input the loop runs its receive step at once, instead of
// at its next tick. A watch ends when input comes and is set again by the loop.
#pragma once

namespace pxterm {

// Waits at most timeoutMs (0: only looks, negative: without end) until one of
// fds[0 … *count − 1] has input or extraFd (when not negative) is readable.
// Returns 1 for input on a watched descriptor, 2 for extraFd, 0 when the time ran
// out (or a signal came). A watched descriptor that reports a hang-up or an error is taken out of the
// array (*count shrinks), whatever else it reports: a line that went away, or a
// program host that ended, cannot make the wait return at once over and over (the
// loop's own ticks still read what it left); the time left is still waited.
int WaitForInput(int* fds, int* count, int extraFd, int timeoutMs);

class InputWatch {
 public:
  static constexpr int kMaxDescriptors = 4;

  // Watches the given descriptors (negative ones and those beyond
  // kMaxDescriptors are left out) until one has input. False when they are the
  // ones already watched.
  bool Set(const int* fds, int count);
  void Clear() { count_ = 0; }
  bool Armed() const { return count_ > 0; }
  int Count() const { return count_; }
  const int* Descriptors() const { return fds_; }

  // Waits at most timeoutMs for input on a watched descriptor. True when one has
  // input: the watch then ends.
  bool Wait(int timeoutMs) { return WaitWith(-1, timeoutMs) == 1; }
  // The same, ending early too when extraFd is readable: 1 for input on a watched
  // descriptor (the watch then ends), 2 for extraFd, 0 when the time ran out.
  int WaitWith(int extraFd, int timeoutMs);

 private:
  int fds_[kMaxDescriptors] = {};
  int count_ = 0;
};

}  // namespace pxterm
