// Opening, writing, rotating and purging the traffic logs. A log is never opened
// over an existing file: a name already taken (a second opening in the same minute,
// or a clock set back) gets a numbered suffix, so no earlier log is ever truncated.
#include "printing/TrafficLogs.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pxterm {

namespace {

constexpr const char* kLogFolder = "\\Hard Disk\\PXTERM\\logs\\";
constexpr const char* kPurgeFolder = "\\hard disk\\PXTERM\\logs\\";
constexpr const char* kPurgePattern = "\\hard disk\\PXTERM\\logs\\*.*";
constexpr int kMaxNameSuffix = 999;

const char* const kReceivePrefix[2] = {"R", "R2"};
const char* const kTransmitPrefix[2] = {"W", "W2"};

bool ValidIndex(int sessionIndex) { return sessionIndex == 0 || sessionIndex == 1; }

// The log folder ignores case, so a listed name matches an open log's in any case.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

TrafficLogs::TrafficLogs(const RootFolder& root, Clock& clock) : root_(root), clock_(clock) {}

// Names are R MM DD hh mm .txt (W for transmit, a 2 after the letter for session 2);
// when that file exists, R MM DD hh mm _1 .txt and so on.
File TrafficLogs::CreateLog(const char* prefix, const LocalTime& time, std::string* name) {
  char base[32];
  std::snprintf(base, sizeof base, "%s%02d%02d%02d%02d", prefix, time.month % 100, time.day % 100,
                time.hour % 100, time.minute % 100);
  name->clear();
  for (int suffix = 0; suffix <= kMaxNameSuffix; ++suffix) {
    char candidate[48];
    if (suffix == 0) {
      std::snprintf(candidate, sizeof candidate, "%s.txt", base);
    } else {
      std::snprintf(candidate, sizeof candidate, "%s_%d.txt", base, suffix);
    }
    std::string path = std::string(kLogFolder) + candidate;
    if (PathAttributes(root_, path, nullptr)) continue;
    File file = File::Create(root_, path, kLogFileMode);
    if (file.IsOpen()) {
      file.Unbuffered();
      *name = candidate;
      failureSaid_ = false;
    } else if (!failureSaid_) {
      const int error = errno;
      failureSaid_ = true;
      std::fprintf(stderr,
                   "pxterm: cannot create the traffic log %s: %s; what is received and sent is "
                   "not logged until a log can be created\n",
                   root_.Resolve(path).c_str(), ErrorText(error).c_str());
    }
    return file;
  }
  return File();
}

void TrafficLogs::SetLogsOpen(int open, int sessionIndex) {
  if (ValidIndex(sessionIndex)) {
    const int index = sessionIndex;
    SessionLogs& logs = logs_[index];
    LocalTime time = clock_.Local();
    if (logEnabled[index] && open) {
      // The old files are closed first so that their names count as taken.
      CloseLogs(logs);
      logs.receiveLog = CreateLog(kReceivePrefix[index], time, &logs.receiveName);
      logs.transmitLog = CreateLog(kTransmitPrefix[index], time, &logs.transmitName);
      OpenTiming(logs, time);
      logs.pendingCount = 0;
    } else if (logEnabled[index]) {
      CloseLogs(logs);
      logs.receiveName.clear();
      logs.transmitName.clear();
      logs.timingName.clear();
    }
  }
  flushDue = DeadlineAfter(clock_.Now(), kLogFlushPeriodMs);
}

void TrafficLogs::CloseLogs(SessionLogs& logs) {
  logs.receiveLog.Close();
  logs.transmitLog.Close();
  logs.timing.Close(clock_.Now());
}

// Named after the receive log (the transmit log's when that one did not open), so
// that the three files of one opening sort together.
void TrafficLogs::OpenTiming(SessionLogs& logs, const LocalTime& time) {
  const std::string& log = !logs.receiveName.empty() ? logs.receiveName : logs.transmitName;
  logs.timingName = TimingRecordName(log);
  if (logs.timingName.empty()) return;
  const std::string path = std::string(kLogFolder) + logs.timingName;
  if (PathAttributes(root_, path, nullptr) ||
      !logs.timing.Open(root_, path, time, clock_.Now(), logs.receiveName, logs.transmitName)) {
    logs.timingName.clear();
  }
}

// A write that does not reach the file whole counts its bytes as lost and is said
// when it is the first to fail; the log stays open, and later writes are tried.
void TrafficLogs::WriteToLog(File& log, const std::string& name, const void* bytes,
                             std::size_t count) {
  if (!log.IsOpen() || count == 0) return;
  errno = 0;
  const std::size_t written = log.Write(bytes, count);
  if (written == count) {
    wroteSinceFlush_ = true;
    return;
  }
  const int error = errno;
  bytesLost_ += count - written;
  failedSinceFlush_ = true;
  if (writesFailing_) return;
  writesFailing_ = true;
  std::fprintf(stderr,
               "pxterm: writing the traffic log %s fails (%s): what is received and sent is "
               "not logged until writing works again\n",
               root_.Resolve(std::string(kLogFolder) + name).c_str(),
               error != 0 ? ErrorText(error).c_str() : "a write failed");
}

void TrafficLogs::SayWritingWorksAgain() {
  if (writesFailing_ && wroteSinceFlush_ && !failedSinceFlush_) {
    std::fprintf(stderr, "pxterm: the traffic logs are written again; %llu bytes were lost\n",
                 static_cast<unsigned long long>(bytesLost_));
    writesFailing_ = false;
    bytesLost_ = 0;
  }
  failedSinceFlush_ = wroteSinceFlush_ = false;
}

void TrafficLogs::WritePending(int sessionIndex) {
  SessionLogs& logs = logs_[sessionIndex];
  if (logs.pendingCount > 0) {
    WriteToLog(logs.transmitLog, logs.transmitName, logs.pendingTx,
               static_cast<std::size_t>(logs.pendingCount));
  }
  logs.pendingCount = 0;
}

void TrafficLogs::LogTransmitted(int sessionIndex, const void* bytes, int count) {
  if (!ValidIndex(sessionIndex) || !logEnabled[sessionIndex] || bytes == nullptr || count <= 0) return;
  SessionLogs& logs = logs_[sessionIndex];
  // Timed as sent, though the bytes reach the log at the next flush.
  if (logs.transmitLog.IsOpen()) logs.timing.Sent(clock_.Now(), count);
  if (logs.pendingCount + count >= kPendingTxSize) {
    // The buffer is full: write it out now rather than drop what was sent.
    WritePending(sessionIndex);
    if (count >= kPendingTxSize) {
      WriteToLog(logs.transmitLog, logs.transmitName, bytes, static_cast<std::size_t>(count));
      return;
    }
  }
  std::memcpy(logs.pendingTx + logs.pendingCount, bytes, static_cast<std::size_t>(count));
  logs.pendingCount += count;
}

void TrafficLogs::AppendReceived(int sessionIndex, const void* bytes, int count) {
  if (!ValidIndex(sessionIndex) || !logEnabled[sessionIndex] || bytes == nullptr || count <= 0) return;
  SessionLogs& logs = logs_[sessionIndex];
  WriteToLog(logs.receiveLog, logs.receiveName, bytes, static_cast<std::size_t>(count));
  if (logs.receiveLog.IsOpen()) logs.timing.Received(clock_.Now(), count);
}

// A size that cannot be read counts as within the limit.
bool TrafficLogs::OverSizeLimit(const File& file) const { return file.WritePosition() > kLogSizeLimit; }

void TrafficLogs::Reopen(int sessionIndex) {
  SetLogsOpen(0, sessionIndex);
  SetLogsOpen(1, sessionIndex);
  PurgeOldLogs();
}

void TrafficLogs::FlushLogs() {
  for (int index = 0; index < 2; ++index) {
    if (!logEnabled[index]) continue;
    WritePending(index);
    logs_[index].transmitLog.WriteOut();
    logs_[index].receiveLog.WriteOut();
    logs_[index].timing.WriteOut();
    if (OverSizeLimit(logs_[index].transmitLog) || OverSizeLimit(logs_[index].receiveLog)) {
      Reopen(index);
    }
  }
  SayWritingWorksAgain();
}

void TrafficLogs::RotateLogsDaily() {
  for (int index = 0; index < 2; ++index) {
    if (logEnabled[index]) WritePending(index);
  }
  SetLogsOpen(0, 0);
  SetLogsOpen(1, 0);
  SetLogsOpen(0, 1);
  SetLogsOpen(1, 1);
  PurgeOldLogs();
}

void TrafficLogs::FlushWhenDue(Tick now) {
  if (!DeadlinePassed(now, flushDue)) return;
  FlushLogs();
  flushDue = DeadlineAfter(clock_.Now(), kLogFlushPeriodMs);
}

void TrafficLogs::RotateWhenDue(Tick now) {
  if (!DeadlinePassed(now, rotateDue)) return;
  RotateLogsDaily();
  rotateDue = DeadlineAfter(clock_.Now(), kLogRotatePeriodMs);
}

void TrafficLogs::WritePendingAndClose() {
  for (int index = 0; index < 2; ++index) {
    if (logEnabled[index]) WritePending(index);
  }
  SetLogsOpen(0, 0);
  SetLogsOpen(0, 1);
}

void TrafficLogs::OpenAtStartup() {
  SetLogsOpen(1, 0);
  SetLogsOpen(1, 1);
  PurgeOldLogs();
  rotateDue = DeadlineAfter(clock_.Now(), kLogRotatePeriodMs);
}

bool TrafficLogs::IsOpenLogName(const std::string& name) const {
  for (const SessionLogs& logs : logs_) {
    for (const std::string* open : {&logs.receiveName, &logs.transmitName, &logs.timingName}) {
      if (!open->empty() && SameNameIgnoringCase(*open, name)) return true;
    }
  }
  return false;
}

namespace {

// The older of two entries for the purge: a later entry replaces the one held when
// its time is strictly older or when the held entry's time is zero; on equal times
// the entry listed first stays.
const DirectoryEntry* Older(const DirectoryEntry* held, const DirectoryEntry& entry) {
  if (held == nullptr || entry.lastWriteTime < held->lastWriteTime || held->lastWriteTime == 0) {
    return &entry;
  }
  return held;
}

}  // namespace

// Each pass counts the files (folders, timing records and the open logs aside) and
// deletes one while more than 50 remain: the oldest empty file if there is one,
// else the oldest of all. Each start opens four logs, so a terminal killed and
// started again and again fills the folder with empty logs; deleting those first
// keeps the logs that hold traffic.
void TrafficLogs::PurgeOldLogs() {
  for (int pass = 0; pass < kPurgePasses; ++pass) {
    std::vector<DirectoryEntry> entries = ListDirectory(root_, kPurgePattern);
    int counted = 0;
    const DirectoryEntry* oldest = nullptr;
    const DirectoryEntry* oldestEmpty = nullptr;
    for (const DirectoryEntry& entry : entries) {
      if (entry.attributes == kAttributeDirectory || IsOpenLogName(entry.name) ||
          IsTimingRecordName(entry.name)) {
        continue;
      }
      ++counted;
      oldest = Older(oldest, entry);
      if (entry.size == 0) oldestEmpty = Older(oldestEmpty, entry);
    }
    if (counted <= kLogFolderLimit || oldest == nullptr) return;
    const std::string victim = (oldestEmpty != nullptr ? oldestEmpty : oldest)->name;
    DeleteFile(root_, std::string(kPurgeFolder) + victim);
    DeleteTimingOfLastLog(victim, entries);
  }
}

// A timing record goes when the last log it times does: the receive and the
// transmit log of its opening share its name but for the first letter.
void TrafficLogs::DeleteTimingOfLastLog(const std::string& logName,
                                        const std::vector<DirectoryEntry>& entries) {
  const std::string timing = TimingRecordName(logName);
  if (timing.empty()) return;
  for (const DirectoryEntry& entry : entries) {
    if (SameNameIgnoringCase(entry.name, logName) || IsTimingRecordName(entry.name)) continue;
    if (SameNameIgnoringCase(TimingRecordName(entry.name), timing)) return;  // a log of it is left
  }
  for (const DirectoryEntry& entry : entries) {
    if (SameNameIgnoringCase(entry.name, timing)) DeleteFile(root_, std::string(kPurgeFolder) + entry.name);
  }
}

}  // namespace pxterm
