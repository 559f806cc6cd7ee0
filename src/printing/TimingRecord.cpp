// Writing the timing record (see TimingRecord.h). Seconds are written with six
// decimals, as script writes them; the loop's tick gives them to the millisecond.
#include "printing/TimingRecord.h"

#include <cstdio>
#include <cstdlib>

#include "printing/TrafficLogs.h"

namespace pxterm {

// Only a capital R or W is accepted. Both logs of one opening that share the rest of their name
// give the same record name, which the purge relies on to pair them.
std::string TimingRecordName(const std::string& logName) {
  if (logName.empty() || (logName[0] != 'R' && logName[0] != 'W')) return "";
  return "T" + logName.substr(1);
}

bool IsTimingRecordName(const std::string& name) {
  return !name.empty() && (name[0] == 'T' || name[0] == 't');
}

namespace {

std::string Seconds(std::uint32_t milliseconds) {
  char text[32];
  // The remainder becomes microseconds, zero-padded to six digits: 1050 ms gives "1.050000".
  std::snprintf(text, sizeof text, "%u.%06u", milliseconds / 1000, (milliseconds % 1000) * 1000);
  return text;
}

}  // namespace

bool TimingRecord::Open(const RootFolder& root, const std::string& panelPath,
                        const LocalTime& start, Tick now, const std::string& outputLog,
                        const std::string& inputLog) {
  file_ = File::Create(root, panelPath, kLogFileMode);
  if (!file_.IsOpen()) return false;
  opened_ = last_ = now;
  startMillisecond_ = pendingMillisecond_ = static_cast<std::uint32_t>(start.millisecond);
  // The sign is written separately, so that hours and minutes both divide a positive number: -210
  // gives "-03:30".
  const int offset = std::abs(start.utcOffsetMinutes);
  char line[160];
  std::snprintf(line, sizeof line, "H 0.000000 START_TIME %04d-%02d-%02d %02d:%02d:%02d%c%02d:%02d\n",
                start.year, start.month, start.day, start.hour, start.minute, start.second,
                start.utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  Line(line);
  // Without a backslash, npos + 1 wraps to 0 and the whole path is taken as the name.
  const std::size_t slash = panelPath.find_last_of('\\');
  Line(("H 0.000000 TIMING_LOG " + panelPath.substr(slash + 1) + "\n").c_str());
  if (!outputLog.empty()) Line(("H 0.000000 OUTPUT_LOG " + outputLog + "\n").c_str());
  if (!inputLog.empty()) Line(("H 0.000000 INPUT_LOG " + inputLog + "\n").c_str());
  return true;
}

void TimingRecord::Line(const char* text) {
  file_.WriteText(text);
}

void TimingRecord::Entry(char stream, Tick now, int count) {
  if (!file_.IsOpen() || count <= 0) return;
  // Opened at tick 5000 with start millisecond 400, a first entry at 5250 gets 0.650000; one at
  // 5300 then gets 0.050000.
  const std::uint32_t delay = now - last_ + pendingMillisecond_;
  pendingMillisecond_ = 0;
  last_ = now;
  char line[48];
  std::snprintf(line, sizeof line, "%c %s %d\n", stream, Seconds(delay).c_str(), count);
  Line(line);
}

void TimingRecord::Close(Tick now) {
  // CloseLogs calls this even when no record was opened, or it is already closed.
  if (!file_.IsOpen()) return;
  // Entry has zeroed pendingMillisecond_ by now, hence the separate startMillisecond_.
  Line(("H 0.000000 DURATION " + Seconds(now - opened_ + startMillisecond_) + "\n").c_str());
  file_.Close();
}

}  // namespace pxterm
