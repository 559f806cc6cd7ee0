// The real clock: a wrapping 32-bit millisecond tick from the monotonic clock,
// sleep that survives signals, and the local date and time.
#include "platform/Clock.h"

#include "platform/InputWatch.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

namespace pxterm {

namespace {

// Supplies the real tick, sleeps and wall-clock time of SystemClock, and the input-aware sleep of
// VirtualClock. Elapsed time is counted in 64 bits from the object's construction and cut to 32
// bits only in Now, so ticks start near 0 and setting the system date does not move them. Only
// Local reads the real-time clock.
std::uint64_t MonotonicMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

}  // namespace

SystemClock::SystemClock() : startMilliseconds_(MonotonicMilliseconds()) {}

Tick SystemClock::Now() {
  // Truncating to 32 bits is the wrap the rest of the terminal expects.
  return static_cast<Tick>(MonotonicMilliseconds() - startMilliseconds_);
}

void SystemClock::Sleep(std::uint32_t milliseconds) {
  if (milliseconds == 0) {
    ::sched_yield();
    return;
  }
  timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // nanosleep writes the unslept time back into remaining, so a signal only splits the wait: 1500
  // ms interrupted after 400 goes on with about 1100.
  while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

bool SystemClock::SleepUntilInput(std::uint32_t milliseconds, InputWatch& watch) {
  if (watch.Armed()) return watch.Wait(static_cast<int>(milliseconds));
  // With no armed watch a wait of 0 returns at once; Sleep(0) would yield the processor.
  if (milliseconds > 0) Sleep(milliseconds);
  return false;
}

LocalTime SystemClock::Local() {
  timespec precise{};
  ::clock_gettime(CLOCK_REALTIME, &precise);
  const time_t now = precise.tv_sec;
  struct tm parts{};
  LocalTime result;
  if (::localtime_r(&now, &parts) == nullptr) return result;
  result.millisecond = static_cast<int>(precise.tv_nsec / 1000000);
  result.utcOffsetMinutes = static_cast<int>(parts.tm_gmtoff / 60);
  result.year = parts.tm_year + 1900;
  result.month = parts.tm_mon + 1;
  result.day = parts.tm_mday;
  result.hour = parts.tm_hour;
  result.minute = parts.tm_min;
  // tm_sec can be 60 in a leap second, while LocalTime keeps to 0..59.
  result.second = parts.tm_sec > 59 ? 59 : parts.tm_sec;
  return result;
}

bool VirtualClock::SleepUntilInput(std::uint32_t milliseconds, InputWatch& watch) {
  if (watch.Armed() && watch.Wait(0)) return true;
  now_ += milliseconds;
  return false;
}

}  // namespace pxterm
