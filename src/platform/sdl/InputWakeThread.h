// A thread that only waits for input on the host lines' descriptors and then wakes
// the SDL event loop with one event: reading and parsing stay on the loop's own
// thread, which would otherwise sleep in SDL's event wait until its next timer.
#pragma once

#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/InputWatch.h"

namespace pxterm {

class InputWakeThread {
 public:
  // eventType: the SDL event type pushed when input comes.
  explicit InputWakeThread(std::uint32_t eventType);
  ~InputWakeThread();
  InputWakeThread(const InputWakeThread&) = delete;
  InputWakeThread& operator=(const InputWakeThread&) = delete;

  // Replaces the descriptors waited on (none: the thread waits for the next
  // call). One event is pushed when one of them has input; the thread then waits
  // for the next call before it looks at them again.
  void Watch(const int* fds, int count);
  bool Running() const { return thread_.joinable(); }

 private:
  void Run();
  void Poke();

  std::uint32_t eventType_;
  std::mutex mutex_;
  int fds_[InputWatch::kMaxDescriptors] = {};
  int count_ = 0;
  unsigned generation_ = 0;  // counts the calls of Watch
  bool quit_ = false;
  int control_[2] = {-1, -1};  // a pipe: a byte written ends the thread's wait
  std::thread thread_;
};

}  // namespace pxterm
