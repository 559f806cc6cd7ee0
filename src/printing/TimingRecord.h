// The timing record beside a session's two traffic logs: when each run of bytes
// was read from the host or sent to it, in the advanced timing format of
// util-linux script ("O SECONDS BYTES" for bytes received, "I SECONDS BYTES" for
// bytes sent, each with the seconds since the previous entry, "H" lines for the
// header), so that scriptreplay and the log reader can place every byte in time.
// The logs themselves stay exactly the bytes of the wire.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Clock.h"
#include "platform/Files.h"

namespace pxterm {

// The record's name for a log's: its first letter (R or W) becomes T, so
// "R01021556.txt" and "W01021556.txt" have "T01021556.txt", and session 2's
// "R201021556.txt" has "T201021556.txt". Empty for a name that is no log's.
std::string TimingRecordName(const std::string& logName);
bool IsTimingRecordName(const std::string& name);

class TimingRecord {
 public:
  // Starts a record at panelPath (owner-only) for the logs named outputLog
  // (received) and inputLog (sent), opened at start (local time, to the
  // millisecond) and tick now. False when the file cannot be created.
  bool Open(const RootFolder& root, const std::string& panelPath, const LocalTime& start, Tick now,
            const std::string& outputLog, const std::string& inputLog);
  bool IsOpen() const { return file_.IsOpen(); }
  void Received(Tick now, int count) { Entry('O', now, count); }
  void Sent(Tick now, int count) { Entry('I', now, count); }
  // Hands what is buffered to the system, as the logs are at each flush.
  void WriteOut() { file_.WriteOut(); }
  // Ends the record with the session's duration.
  void Close(Tick now);

 private:
  void Entry(char stream, Tick now, int count);
  void Line(const char* text);

  File file_;
  Tick opened_ = 0;
  Tick last_ = 0;
  // START_TIME is written to the second: the first entry's delay and the duration
  // count from it.
  std::uint32_t startMillisecond_ = 0;
  std::uint32_t pendingMillisecond_ = 0;  // added to the first entry's delay
};

}  // namespace pxterm
