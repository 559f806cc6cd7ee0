// The traffic logs: every byte each session receives and sends, in two plain files
// per session under "\Hard Disk\PXTERM\logs\", with a timing record beside them
// (TimingRecord.h). Received bytes are written at once, transmitted bytes are
// buffered and written every 2 s; logs are replaced when they grow past 250000
// bytes and once a day, and the oldest logs beyond 50 are deleted, each with its
// timing record once no log of it is left.
// A log that cannot be created is said once on standard error, and so are writes
// that start failing (a full disk) and, once they work again, the bytes lost.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "printing/TimingRecord.h"

namespace pxterm {

constexpr int kPendingTxSize = 5000;
constexpr long kLogSizeLimit = 250000;
constexpr std::uint32_t kLogFlushPeriodMs = 2000;
constexpr std::uint32_t kLogRotatePeriodMs = 86400000;
constexpr int kLogFolderLimit = 50;
constexpr int kPurgePasses = 4;
// Log files hold what operators type, passwords included: owner-only.
constexpr unsigned kLogFileMode = 0600;

class TrafficLogs {
 public:
  TrafficLogs(const RootFolder& root, Clock& clock);

  // open 1: opens both logs of session index 0 or 1 under new names, and their
  // timing record (any pending transmitted bytes are discarded); open 0: closes
  // them. Either way flushDue is re-armed to now + 2000.
  void SetLogsOpen(int open, int sessionIndex);
  // Buffers bytes sent to the host by session index 0 or 1. When the buffer would
  // overflow, its contents are written out first so nothing is lost.
  void LogTransmitted(int sessionIndex, const void* bytes, int count);
  // Writes the bytes read from the host of session index 0 or 1 to its receive log.
  void AppendReceived(int sessionIndex, const void* bytes, int count);
  // Every 2 s: writes the pending transmitted bytes of both sessions, hands both
  // logs' buffered bytes to the system (so a reader of the files, or a copy of them,
  // has everything logged so far) and replaces any log that has grown past the size
  // limit (then purges).
  void FlushLogs();
  // Once a day: writes pending bytes, reopens all four logs, purges.
  void RotateLogsDaily();
  // The main loop's steps: each of the above once its deadline has passed.
  void FlushWhenDue(Tick now);
  void RotateWhenDue(Tick now);
  // Deletes the oldest files of the log folder while more than 50 are there, at most
  // four per call, empty files before those that hold bytes; the logs currently
  // open are never counted nor deleted, and timing records are not counted: one
  // goes with the last of its logs.
  void PurgeOldLogs();
  // Leaving the terminal: writes the pending bytes, then closes both sessions' logs.
  void WritePendingAndClose();

  // Start-up: opens both sessions' logs and purges; the first rotation is due a
  // day later.
  void OpenAtStartup();

  // The file names (without folder) of the open logs; empty when not open.
  const std::string& ReceiveLogName(int sessionIndex) const { return logs_[sessionIndex].receiveName; }
  const std::string& TransmitLogName(int sessionIndex) const { return logs_[sessionIndex].transmitName; }
  const std::string& TimingName(int sessionIndex) const { return logs_[sessionIndex].timingName; }
  int PendingCount(int sessionIndex) const { return logs_[sessionIndex].pendingCount; }

  std::uint8_t logEnabled[2] = {1, 1};
  Tick flushDue = 0;   // next flush
  Tick rotateDue = 0;  // next daily rotation

 private:
  struct SessionLogs {
    File receiveLog;
    File transmitLog;
    TimingRecord timing;
    std::string receiveName;
    std::string transmitName;
    std::string timingName;
    std::uint8_t pendingTx[kPendingTxSize];
    int pendingCount = 0;
  };

  void WritePending(int sessionIndex);
  void WriteToLog(File& log, const std::string& name, const void* bytes, std::size_t count);
  void SayWritingWorksAgain();
  bool OverSizeLimit(const File& file) const;
  void Reopen(int sessionIndex);
  File CreateLog(const char* prefix, const LocalTime& time, std::string* name);
  void OpenTiming(SessionLogs& logs, const LocalTime& time);
  void CloseLogs(SessionLogs& logs);
  void DeleteTimingOfLastLog(const std::string& logName, const std::vector<DirectoryEntry>& entries);
  bool IsOpenLogName(const std::string& name) const;

  const RootFolder& root_;
  Clock& clock_;
  SessionLogs logs_[2];
  bool failureSaid_ = false;  // a log that could not be created was said; reset by one that is
  // Writes that fail: said when the first fails, and once a flush period has passed
  // with writes and no failure, with the bytes lost in between.
  bool writesFailing_ = false;
  bool failedSinceFlush_ = false;
  bool wroteSinceFlush_ = false;
  std::uint64_t bytesLost_ = 0;
};

}  // namespace pxterm
