// A session's traffic as its logs and their timing record hold it: every run of
// bytes received (from the receive log) or sent (from the transmit log), in the
// order and at the time the record gives it, from the record's START_TIME. What
// pxterm-log reads and prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pxterm {

// The record's START_TIME: local date and time to the second, and its offset.
struct LogStart {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int utcOffsetMinutes = 0;
};

enum class Stream : char { Received = 'O', Sent = 'I' };

// One entry of the record: stream bytes offset … offset + size − 1 of its log,
// at milliseconds since START_TIME.
struct TimedRun {
  Stream stream = Stream::Received;
  std::int64_t atMs = 0;
  std::size_t offset = 0;
  std::size_t size = 0;
};

struct TimedLog {
  LogStart start;
  std::vector<TimedRun> runs;  // in the record's order, which is time order
  std::string received;        // the receive log, as on disk
  std::string sent;            // the transmit log
  const std::string& Bytes(Stream stream) const {
    return stream == Stream::Received ? received : sent;
  }
};

// Reads a timing record; the bytes of the streams given (received, sent: already
// read, either may be empty when its log was not given) are kept. A run of a
// stream not given is dropped; a run reaching past its log's end is cut to it (a
// log cut short by a full disk). False with a one-line *error when the record is
// not one (no START_TIME, an entry that does not read).
bool ReadTimedLog(const std::string& record, std::string received, std::string sent,
                  TimedLog* log, std::string* error);

// Milliseconds since START_TIME for a time given as +SECONDS (since the start) or
// as an ISO 8601 local date and time (2027-01-02T17:23:45.5, the date optional).
bool ParseWhen(const std::string& text, const LogStart& start, std::int64_t* ms);

// The time of a moment of the log, ISO 8601 with milliseconds and the offset
// (2027-01-02T17:23:45.123+01:00), or since the start (+12.345).
std::string FormatTime(const LogStart& start, std::int64_t ms, bool sinceStart);

}  // namespace pxterm
