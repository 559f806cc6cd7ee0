// The wake-up thread of the SDL window (see InputWakeThread.h): poll on the
// watched descriptors and a control pipe; SDL_PushEvent is safe from any thread
// and wakes a loop waiting in SDL_WaitEventTimeout.
#include "platform/sdl/InputWakeThread.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

namespace pxterm {

InputWakeThread::InputWakeThread(std::uint32_t eventType) : eventType_(eventType) {
  if (::pipe2(control_, O_CLOEXEC | O_NONBLOCK) != 0) {
    control_[0] = control_[1] = -1;
    return;  // no thread: the loop then wakes at its timers only
  }
  thread_ = std::thread([this] { Run(); });
}

InputWakeThread::~InputWakeThread() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    Poke();
    thread_.join();
  }
  for (int fd : control_) {
    if (fd >= 0) ::close(fd);
  }
}

void InputWakeThread::Poke() {
  const char byte = 1;
  if (control_[1] >= 0) {
    [[maybe_unused]] const ssize_t put = ::write(control_[1], &byte, 1);  // a full pipe pokes too
  }
}

void InputWakeThread::Watch(const int* fds, int count) {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    int next[InputWatch::kMaxDescriptors];
    int n = 0;
    for (int i = 0; i < count && n < InputWatch::kMaxDescriptors; ++i) {
      if (fds[i] >= 0) next[n++] = fds[i];
    }
    bool same = n == count_;
    for (int i = 0; same && i < n; ++i) same = next[i] == fds_[i];
    if (same) return;  // already waited on: the thread needs no poke
    ++generation_;
    count_ = n;
    for (int i = 0; i < n; ++i) fds_[i] = next[i];
  }
  Poke();
}

void InputWakeThread::Run() {
  for (;;) {
    int fds[InputWatch::kMaxDescriptors];
    int count = 0;
    unsigned generation = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (quit_) return;
      generation = generation_;
      for (int i = 0; i < count_; ++i) fds[count++] = fds_[i];
    }
    const int woken = WaitForInput(fds, &count, control_[0], -1);
    if (woken == 2) {
      char drained[64];
      while (::read(control_[0], drained, sizeof drained) > 0) {
      }
      continue;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (woken == 1) {
      // One event per watch: the loop sets the watch again after its step.
      if (generation == generation_) count_ = 0;
      SDL_Event event{};
      event.type = eventType_;
      SDL_PushEvent(&event);
    } else if (generation == generation_) {
      // Descriptors that hung up were left out; keep them out until the next watch.
      count_ = count;
      for (int i = 0; i < count; ++i) fds_[i] = fds[i];
    }
  }
}

}  // namespace pxterm
