// Reading a timing record (see TimedLog.h) and the times of a log.
#include "TimedLog.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace pxterm {

namespace {

// Six converted fields, the date through the seconds, are enough; the offset counts only when all
// nine convert. The sign covers hours and minutes alike, so "-05:30" gives -(5 * 60 + 30) = -330.
bool ParseStartTime(const std::string& value, LogStart* start) {
  char sign = '+';
  int offsetHours = 0, offsetMinutes = 0;
  const int got = std::sscanf(value.c_str(), "%d-%d-%d %d:%d:%d%c%d:%d", &start->year, &start->month,
                              &start->day, &start->hour, &start->minute, &start->second, &sign,
                              &offsetHours, &offsetMinutes);
  if (got < 6) return false;
  if (got == 9 && (sign == '+' || sign == '-')) {
    start->utcOffsetMinutes = (sign == '-' ? -1 : 1) * (offsetHours * 60 + offsetMinutes);
  }
  return true;
}

// "SECONDS" with up to six decimals, as milliseconds.
bool ParseSeconds(const std::string& text, std::int64_t* ms) {
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  // No digits, text left over and negative values are refused, so the running time in ReadTimedLog
  // cannot go backwards. The added half rounds to the nearest millisecond: 0.0126 becomes 12.6 +
  // 0.5, cut to 13.
  if (end == text.c_str() || *end != '\0' || seconds < 0) return false;
  *ms = static_cast<std::int64_t>(seconds * 1000.0 + 0.5);
  return true;
}

// The start as seconds of a calendar counted like UTC: adding milliseconds to it
// and turning it back gives the local date and time, the offset unchanged.
std::time_t StartSeconds(const LogStart& start) {
  std::tm parts{};
  parts.tm_year = start.year - 1900;
  parts.tm_mon = start.month - 1;
  parts.tm_mday = start.day;
  parts.tm_hour = start.hour;
  parts.tm_min = start.minute;
  parts.tm_sec = start.second;
  // timegm applies no time zone or daylight saving, so the host's own zone cannot shift the
  // result.
  return timegm(&parts);
}

}  // namespace

bool ReadTimedLog(const std::string& record, std::string received, std::string sent,
                  TimedLog* log, std::string* error) {
  *log = TimedLog{};
  std::istringstream lines(record);
  std::string line;
  // Each entry gives the delay since the one before it; the running sum is the time since the
  // start.
  std::int64_t now = 0;
  // Where the next run begins in each log, received first, then sent.
  std::size_t offsets[2] = {0, 0};
  bool started = false;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    std::string kind, delay, value;
    words >> kind >> delay;
    std::int64_t ms = 0;
    if (kind.empty()) continue;
    if ((kind != "H" && kind != "O" && kind != "I" && kind != "S") || !ParseSeconds(delay, &ms)) {
      *error = "line " + std::to_string(number) + " of the timing record is no entry: " + line;
      return false;
    }
    // Done before the kinds part ways: the delays of H and S entries also move the clock for the
    // runs after them.
    now += ms;
    if (kind == "H") {
      std::string name;
      words >> name;
      // The rest of the line, since the date and time have a space between them.
      std::getline(words >> std::ws, value);
      if (name == "START_TIME") started = ParseStartTime(value, &log->start);
      continue;
    }
    if (kind == "S") continue;  // a signal: no bytes
    // Signed, so that a negative count is seen and refused.
    long long count = -1;
    if (!(words >> count) || count < 0) {
      *error = "line " + std::to_string(number) + " of the timing record gives no byte count";
      return false;
    }
    const Stream stream = kind == "O" ? Stream::Received : Stream::Sent;
    std::size_t& offset = offsets[stream == Stream::Received ? 0 : 1];
    const std::string& bytes = stream == Stream::Received ? received : sent;
    const std::size_t size = static_cast<std::size_t>(count);
    if (!bytes.empty() && offset < bytes.size()) {
      // With 100 bytes in the log, a run of 20 at offset 90 keeps 10.
      const std::size_t kept = offset + size <= bytes.size() ? size : bytes.size() - offset;
      log->runs.push_back(TimedRun{stream, now, offset, kept});
    }
    // Advances by the recorded size even when the run was cut or dropped, so later runs keep their
    // true places.
    offset += size;
  }
  if (!started) {
    *error = "the timing record gives no START_TIME";
    return false;
  }
  // Moved only now, because the loop measures the runs against these strings.
  log->received = std::move(received);
  log->sent = std::move(sent);
  return true;
}

bool ParseWhen(const std::string& text, const LogStart& start, std::int64_t* ms) {
  if (!text.empty() && text[0] == '+') return ParseSeconds(text.substr(1), ms);
  LogStart at = start;
  double second = 0;
  int used = 0;
  const int size = static_cast<int>(text.size());
  // %n stores how many characters were read and is not counted in the result; comparing it with
  // the size refuses trailing text.
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%lf%n", &at.year, &at.month, &at.day, &at.hour,
                  &at.minute, &second, &used) != 6 || used != size) {
    // The failed scan may have written into the copy: "17:23:45" leaves 17 in the year.
    at = start;  // the date is the start's
    used = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%lf%n", &at.hour, &at.minute, &second, &used) != 3 ||
        used != size) {
      return false;
    }
  }
  // The typed seconds, with their fraction, are added apart. From a start at 17:23:45, the time
  // 17:23:50.5 gives -45 + 50.5 = 5.5 s, so 5500 ms.
  at.second = 0;
  const double seconds = static_cast<double>(StartSeconds(at) - StartSeconds(start)) + second;
  *ms = static_cast<std::int64_t>(seconds * 1000.0 + (seconds < 0 ? -0.5 : 0.5));
  return true;
}

std::string FormatTime(const LogStart& start, std::int64_t ms, bool sinceStart) {
  char text[64];
  if (sinceStart) {
    std::snprintf(text, sizeof text, "+%lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    return text;
  }
  // gmtime_r undoes the timegm of StartSeconds, which carries the sum over midnight and month ends
  // and yields local time again.
  const std::time_t seconds = StartSeconds(start) + static_cast<std::time_t>(ms / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  // The sign is printed by itself, so hours and minutes come from the magnitude: -330 prints as
  // -05:30.
  const int offset = start.utcOffsetMinutes < 0 ? -start.utcOffsetMinutes : start.utcOffsetMinutes;
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lld%c%02d:%02d",
                parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                parts.tm_sec, static_cast<long long>(ms % 1000),
                start.utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

}  // namespace pxterm
