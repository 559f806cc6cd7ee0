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
      logs.receiveLog.Close();
      logs.transmitLog.Close();
      logs.receiveLog = CreateLog(kReceivePrefix[index], time, &logs.receiveName);
      logs.transmitLog = CreateLog(kTransmitPrefix[index], time, &logs.transmitName);
      logs.pendingCount = 0;
    } else if (logEnabled[index]) {
      logs.receiveLog.Close();
      logs.transmitLog.Close();
      logs.receiveName.clear();
      logs.transmitName.clear();
    }
  }
  flushDue = DeadlineAfter(clock_.Now(), kLogFlushPeriodMs);
}

void TrafficLogs::WritePending(int sessionIndex) {
  SessionLogs& logs = logs_[sessionIndex];
  if (logs.pendingCount > 0) logs.transmitLog.Write(logs.pendingTx, static_cast<std::size_t>(logs.pendingCount));
  logs.pendingCount = 0;
}

void TrafficLogs::LogTransmitted(int sessionIndex, const void* bytes, int count) {
  if (!ValidIndex(sessionIndex) || !logEnabled[sessionIndex] || bytes == nullptr || count <= 0) return;
  SessionLogs& logs = logs_[sessionIndex];
  if (logs.pendingCount + count >= kPendingTxSize) {
    // The buffer is full: write it out now rather than drop what was sent.
    WritePending(sessionIndex);
    if (count >= kPendingTxSize) {
      logs.transmitLog.Write(bytes, static_cast<std::size_t>(count));
      return;
    }
  }
  std::memcpy(logs.pendingTx + logs.pendingCount, bytes, static_cast<std::size_t>(count));
  logs.pendingCount += count;
}

void TrafficLogs::AppendReceived(int sessionIndex, const void* bytes, int count) {
  if (!ValidIndex(sessionIndex) || !logEnabled[sessionIndex] || bytes == nullptr || count <= 0) return;
  logs_[sessionIndex].receiveLog.Write(bytes, static_cast<std::size_t>(count));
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
    if (OverSizeLimit(logs_[index].transmitLog) || OverSizeLimit(logs_[index].receiveLog)) {
      Reopen(index);
    }
  }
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
    for (const std::string* open : {&logs.receiveName, &logs.transmitName}) {
      if (!open->empty() && SameNameIgnoringCase(*open, name)) return true;
    }
  }
  return false;
}

// Each pass counts the files (folders and the open logs aside) and deletes the
// oldest by last-write time while more than 50 remain. An entry whose time is zero
// is replaced by any later one; on equal times the first listed stays the oldest.
void TrafficLogs::PurgeOldLogs() {
  for (int pass = 0; pass < kPurgePasses; ++pass) {
    std::vector<DirectoryEntry> entries = ListDirectory(root_, kPurgePattern);
    int counted = 0;
    const DirectoryEntry* oldest = nullptr;
    for (const DirectoryEntry& entry : entries) {
      if (entry.attributes == kAttributeDirectory || IsOpenLogName(entry.name)) continue;
      ++counted;
      if (oldest == nullptr || entry.lastWriteTime < oldest->lastWriteTime || oldest->lastWriteTime == 0) {
        oldest = &entry;
      }
    }
    if (counted <= kLogFolderLimit || oldest == nullptr) return;
    DeleteFile(root_, std::string(kPurgeFolder) + oldest->name);
  }
}

}  // namespace pxterm
