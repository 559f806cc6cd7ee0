// Time as the terminal sees it: a 32-bit millisecond tick that wraps after 49.7
// days, sleep, and the local date and time. SystemClock is the real one;
// VirtualClock is advanced by tests and can start just below the wrap.
#pragma once

#include <cstdint>

namespace pxterm {

class InputWatch;

using Tick = std::uint32_t;

// A deadline is past when the signed difference now − deadline is positive;
// this stays right across the wrap of the 32-bit count.
inline bool DeadlinePassed(Tick now, Tick deadline) {
  return static_cast<std::int32_t>(now - deadline) > 0;
}
inline bool DeadlineReached(Tick now, Tick deadline) {
  return static_cast<std::int32_t>(now - deadline) >= 0;
}
inline Tick DeadlineAfter(Tick now, std::uint32_t milliseconds) { return now + milliseconds; }

struct LocalTime {
  int year = 0;
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
  int millisecond = 0;       // 0..999
  int utcOffsetMinutes = 0;  // local time minus UTC
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Tick Now() = 0;                          // milliseconds since start, wrapping
  virtual void Sleep(std::uint32_t milliseconds) = 0;  // 0 yields the processor
  // Sleeps at most milliseconds, ending early when a descriptor of the watch has
  // input (the watch then ends). True when input came.
  virtual bool SleepUntilInput(std::uint32_t milliseconds, InputWatch& watch) = 0;
  virtual LocalTime Local() = 0;
};

// Monotonic milliseconds since the object was made, wrapping at 2^32.
class SystemClock : public Clock {
 public:
  SystemClock();
  Tick Now() override;
  void Sleep(std::uint32_t milliseconds) override;
  bool SleepUntilInput(std::uint32_t milliseconds, InputWatch& watch) override;
  LocalTime Local() override;

 private:
  std::uint64_t startMilliseconds_;
};

// A clock for tests: time moves only when the test advances it (or sleeps).
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(Tick start = 0) : now_(start) {}
  Tick Now() override { return now_; }
  void Sleep(std::uint32_t milliseconds) override { now_ += milliseconds; }
  // Input already waiting ends the sleep before any time passes; input that comes
  // later is found by the next look, so no real time is ever waited.
  bool SleepUntilInput(std::uint32_t milliseconds, InputWatch& watch) override;
  LocalTime Local() override { return local_; }
  void Advance(std::uint32_t milliseconds) { now_ += milliseconds; }
  void SetLocal(const LocalTime& time) { local_ = time; }

 private:
  Tick now_;
  LocalTime local_{2026, 1, 1, 0, 0, 0};
};

}  // namespace pxterm
