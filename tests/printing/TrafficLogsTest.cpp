// Tests of the traffic logs in a temporary root folder with a virtual clock: names,
// content and permissions, the transmit buffer, rotation by size and by day, the
// purge of old files (empty ones first, timing records with their last log), logs
// that cannot be created, writes that fail on a full disk, and the timing records.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "support/TempRoot.h"
#include "printing/TrafficLogs.h"

namespace pxterm {
namespace {

namespace fs = std::filesystem;
using testing::TempRoot;

class TrafficLogsTest : public ::testing::Test {
 protected:
  TrafficLogsTest() : root(temp.Dir()), clock(1000) {
    // Made here because the logs do not create their own folder.
    fs::create_directories(temp.Path("Hard Disk/PXTERM/logs"));
    // This local time gives the 03140905 in the expected names: month, day, hour and minute,
    // without the year. It is set apart from the tick, which starts at 1000 and drives the flush
    // deadline.
    clock.SetLocal({2026, 3, 14, 9, 5, 0});
    logs = std::make_unique<TrafficLogs>(root, clock);
  }

  std::string Log(const std::string& name) const { return temp.Read("Hard Disk/PXTERM/logs/" + name); }
  bool LogExists(const std::string& name) const { return fs::exists(temp.Path("Hard Disk/PXTERM/logs/" + name)); }
  // Makes count closed files, the first the oldest, all older than any log opened now.
  void MakeOldFiles(int count) {
    auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < count; ++i) {
      std::string name = "old" + std::to_string(100 + i) + ".txt";
      temp.Write("Hard Disk/PXTERM/logs/" + name, "x");
      fs::last_write_time(temp.Path("Hard Disk/PXTERM/logs/" + name), now - std::chrono::hours(1000 - i));
    }
  }
  // The files of the folder but the timing records (which the purge does not count).
  int FilesInFolder() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(temp.Path("Hard Disk/PXTERM/logs"))) {
      if (entry.is_regular_file() && entry.path().filename().string()[0] != 'T') ++count;
    }
    return count;
  }

  TempRoot temp;
  RootFolder root;
  VirtualClock clock;
  std::unique_ptr<TrafficLogs> logs;
};

// Said once on standard error, naming the file and the reason; after a log could be
// created again, the next failure is said again.
TEST_F(TrafficLogsTest, ALogThatCannotBeCreatedIsSaidOnce) {
  // A plain remove is enough, since constructing the logs creates no files; the folder stays empty
  // until they are opened.
  fs::remove(temp.Path("Hard Disk/PXTERM/logs"));
  // Four logs fail to open, but just the first, session 1's receive log, is named. The whole
  // captured text is compared, so a further message from the append or from the rotation would
  // fail the test.
  const std::string said = "pxterm: cannot create the traffic log " +
                           temp.Path("Hard Disk/PXTERM/logs/R03140905.txt").string() +
                           ": no such file or directory; what is received and sent is not "
                           "logged until a log can be created\n";
  ::testing::internal::CaptureStderr();
  logs->OpenAtStartup();
  logs->AppendReceived(0, "lost", 4);
  logs->RotateLogsDaily();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), said);
  fs::create_directories(temp.Path("Hard Disk/PXTERM/logs"));
  ::testing::internal::CaptureStderr();
  // This rotation succeeds and so makes the message available again. The folder is then removed
  // with the logs still open, and the next rotation has to report the failure once more.
  logs->RotateLogsDaily();
  fs::remove_all(temp.Path("Hard Disk/PXTERM/logs"));
  logs->RotateLogsDaily();
  const std::string again = ::testing::internal::GetCapturedStderr();
  // A match at position 0 together with a single line end means that exactly one message was
  // written, with nothing before it.
  EXPECT_EQ(again.find("pxterm: cannot create the traffic log "), 0u) << again;
  EXPECT_EQ(std::count(again.begin(), again.end(), '\n'), 1) << again;
}

TEST_F(TrafficLogsTest, LogsAreNamedByDateAndTimeAndReadableByTheOwnerOnly) {
  logs->OpenAtStartup();
  EXPECT_EQ(temp.Names("Hard Disk/PXTERM/logs"),
            "R03140905.txt|R203140905.txt|T03140905.txt|T203140905.txt|W03140905.txt|W203140905.txt");
  EXPECT_EQ(logs->TransmitLogName(1), "W203140905.txt");
  EXPECT_EQ(logs->TimingName(1), "T203140905.txt");
  for (const char* name : {"W203140905.txt", "T03140905.txt"}) {
    struct stat st{};
    ASSERT_EQ(::stat(temp.Path(std::string("Hard Disk/PXTERM/logs/") + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
  EXPECT_EQ(logs->flushDue, 3000u);
}

TEST_F(TrafficLogsTest, BytesGoToTheirSessionsLogsRawAndInOrder) {
  logs->OpenAtStartup();
  logs->AppendReceived(0, "\x1b[1mhi\r\n", 8);
  // The length is passed explicitly, so a zero byte is data and does not end the text. The
  // expected value further down needs its length for the same reason.
  logs->AppendReceived(1, "\0\xff", 2);
  logs->LogTransmitted(0, "ls\r", 3);
  logs->LogTransmitted(1, "\x13", 1);
  // The flush falls between two transmitted pieces, so "ls\r" is written here and "q" only at
  // closing. The file must still read "ls\rq", with nothing lost or written twice.
  logs->FlushLogs();
  logs->LogTransmitted(0, "q", 1);
  logs->WritePendingAndClose();  // leaving writes what is still pending
  EXPECT_EQ(Log("R03140905.txt"), "\x1b[1mhi\r\n");
  EXPECT_EQ(Log("R203140905.txt"), std::string("\0\xff", 2));
  EXPECT_EQ(Log("W03140905.txt"), "ls\rq");
  EXPECT_EQ(Log("W203140905.txt"), "\x13");
}

TEST_F(TrafficLogsTest, FlushLeavesEveryLoggedByteInTheFilesForOtherReaders) {
  logs->OpenAtStartup();
  logs->AppendReceived(0, "received", 8);
  logs->LogTransmitted(0, "typed", 5);
  logs->FlushLogs();
  // Closing the logs would hide bytes still held in a buffer, so the files are read before that.
  EXPECT_EQ(Log("R03140905.txt"), "received");  // read while the logs are still open
  EXPECT_EQ(Log("W03140905.txt"), "typed");
}

// A pending count of 4999 is the most the buffer holds. One more byte writes those out first and
// leaves 1 pending. The block of 6000 cannot fit at all, yet it must land after "b" and before
// "d", so what is pending has to be written ahead of it.
TEST_F(TrafficLogsTest, TransmittedBytesBeyondTheBufferAreKeptInOrder) {
  logs->OpenAtStartup();
  std::string burst(4999, 'a');
  logs->LogTransmitted(0, burst.data(), 4999);
  EXPECT_EQ(logs->PendingCount(0), 4999);
  logs->LogTransmitted(0, "b", 1);        // would fill the buffer: it is written out first
  EXPECT_EQ(logs->PendingCount(0), 1);
  std::string big(6000, 'c');
  logs->LogTransmitted(0, big.data(), 6000);  // larger than the buffer itself
  logs->LogTransmitted(0, "d", 1);
  logs->WritePendingAndClose();
  EXPECT_EQ(Log("W03140905.txt"), burst + "b" + big + "d");
}

TEST_F(TrafficLogsTest, OpeningDiscardsWhatWasPending) {
  logs->OpenAtStartup();
  logs->LogTransmitted(1, "lost", 4);
  // Opening again in the same minute starts a second file with the suffix _1. The four pending
  // bytes go to neither file, unlike in the daily rotation, which writes them out first.
  logs->SetLogsOpen(1, 1);
  logs->WritePendingAndClose();
  EXPECT_EQ(Log("W203140905.txt"), "");
  EXPECT_EQ(Log("W203140905_1.txt"), "");
}

// A log of exactly 250000 bytes stays, and one byte more replaces it. Either log going over the
// limit replaces both logs of that session, so the receive and transmit names change together.
TEST_F(TrafficLogsTest, LogIsReplacedOnlyOncePastTheSizeLimit) {
  struct Case {
    bool transmit;
    int size;
    bool replaced;
  };
  const Case cases[] = {{true, 250000, false}, {true, 250001, true}, {false, 250000, false}, {false, 250001, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.transmit ? "transmit " : "receive ") << c.size);
    // A new root for each case, because files left by an earlier case would push the suffixes up
    // and spoil the expected names.
    TempRoot fresh;
    fs::create_directories(fresh.Path("Hard Disk/PXTERM/logs"));
    RootFolder freshRoot(fresh.Dir());
    TrafficLogs t(freshRoot, clock);
    t.OpenAtStartup();
    std::string chunk(c.size, 'z');
    if (c.transmit) {
      t.LogTransmitted(0, chunk.data(), c.size);
    } else {
      t.AppendReceived(0, chunk.data(), c.size);
    }
    t.FlushLogs();
    std::string expectedName = c.replaced ? "W03140905_1.txt" : "W03140905.txt";
    EXPECT_EQ(t.TransmitLogName(0), expectedName);
    EXPECT_EQ(t.ReceiveLogName(0), c.replaced ? "R03140905_1.txt" : "R03140905.txt");
    EXPECT_EQ(t.TransmitLogName(1), "W203140905.txt") << "the other session is left alone";
    t.WritePendingAndClose();
    // The old file must hold the full size, which shows that the bytes that took it over the limit
    // were written before the new log took its place.
    EXPECT_EQ(fs::file_size(fresh.Path(std::string("Hard Disk/PXTERM/logs/") +
                                       (c.transmit ? "W03140905.txt" : "R03140905.txt"))),
              static_cast<std::uintmax_t>(c.size));
  }
}

// A name already taken gets the next free suffix, so two rotations within the minute give _1 and
// _2. The second TrafficLogs object finds these three files on disk and goes on with _3, so the
// choice rests on the files and not on a counter in memory.
TEST_F(TrafficLogsTest, ReopeningInTheSameMinuteNeverTruncatesAnEarlierLog) {
  logs->OpenAtStartup();
  logs->AppendReceived(0, "first", 5);
  logs->RotateLogsDaily();
  logs->AppendReceived(0, "second", 6);
  logs->RotateLogsDaily();
  logs->WritePendingAndClose();
  EXPECT_EQ(Log("R03140905.txt"), "first");
  EXPECT_EQ(Log("R03140905_1.txt"), "second");
  EXPECT_EQ(Log("R03140905_2.txt"), "");
  // A log left by an earlier run under the same name survives a start in that minute.
  TrafficLogs again(root, clock);
  again.OpenAtStartup();
  EXPECT_EQ(again.ReceiveLogName(0), "R03140905_3.txt");
  EXPECT_EQ(Log("R03140905.txt"), "first");
}

TEST_F(TrafficLogsTest, DailyRotationWritesPendingBytesToTheOldLogs) {
  logs->OpenAtStartup();
  logs->LogTransmitted(0, "typed", 5);
  clock.SetLocal({2026, 3, 15, 9, 5, 0});
  // Moving the local date does not move the tick, so both are set: the date gives the new names,
  // and the tick gives the new flush deadline.
  clock.Advance(kLogRotatePeriodMs);
  logs->RotateLogsDaily();
  EXPECT_EQ(logs->TransmitLogName(0), "W03150905.txt");
  EXPECT_EQ(logs->ReceiveLogName(1), "R203150905.txt");
  EXPECT_EQ(logs->flushDue, clock.Now() + 2000);
  // "typed" was never flushed, so only the rotation can have put it here, in the log that was open
  // when it was sent.
  EXPECT_EQ(Log("W03140905.txt"), "typed");
}

// The limit counts closed files, and the four logs just opened come on top. With 50 closed files
// nothing goes and 54 remain. With 60, ten are too many but one call deletes only four, which
// leaves 60 in the folder.
TEST_F(TrafficLogsTest, PurgeDeletesTheOldestFilesBeyondFiftyAtMostFourPerCall) {
  const std::pair<int, int> cases[] = {{50, 0}, {51, 1}, {52, 2}, {60, 4}};
  for (const auto& [closedFiles, deleted] : cases) {
    SCOPED_TRACE(closedFiles);
    fs::remove_all(temp.Path("Hard Disk/PXTERM/logs"));
    fs::create_directories(temp.Path("Hard Disk/PXTERM/logs/archive"));  // folders never count
    MakeOldFiles(closedFiles);
    TrafficLogs t(root, clock);
    t.OpenAtStartup();
    EXPECT_EQ(FilesInFolder(), closedFiles + 4 - deleted);
    for (int i = 0; i < closedFiles; ++i) {
      // The files are numbered from oldest to newest, so the deleted ones must be exactly the
      // lowest numbers.
      EXPECT_EQ(LogExists("old" + std::to_string(100 + i) + ".txt"), i >= deleted) << i;
    }
    EXPECT_TRUE(fs::is_directory(temp.Path("Hard Disk/PXTERM/logs/archive")));
    t.WritePendingAndClose();
  }
}

// With 52 closed files and 4 open logs there are 56 files, and two have to go. By age alone those
// would be open logs, so the purge must pass over them and take the two oldest closed files,
// new100 and new101.
TEST_F(TrafficLogsTest, PurgeNeverTouchesTheOpenLogsEvenWhenTheyAreOldest) {
  // The clock was set back: every closed file looks newer than the logs just opened.
  auto future = fs::file_time_type::clock::now() + std::chrono::hours(48);
  for (int i = 0; i < 52; ++i) {
    std::string name = "new" + std::to_string(100 + i) + ".txt";
    temp.Write("Hard Disk/PXTERM/logs/" + name, "x");
    fs::last_write_time(temp.Path("Hard Disk/PXTERM/logs/" + name), future + std::chrono::minutes(i));
  }
  logs->OpenAtStartup();
  EXPECT_EQ(FilesInFolder(), 54);
  EXPECT_FALSE(LogExists("new100.txt"));
  EXPECT_FALSE(LogExists("new101.txt"));
  // Written after the purge and read back by name, which would fail if the open log's file had
  // been deleted.
  logs->AppendReceived(1, "kept", 4);
  logs->WritePendingAndClose();
  EXPECT_EQ(Log("R203140905.txt"), "kept");
}

// A terminal killed and started again and again: each start opens four new logs
// (empty when it is killed at once) and purges four files. The empty logs go
// before the logs that hold traffic, so fourteen such starts keep every traffic
// log but the four the first start had to delete to get under fifty.
TEST_F(TrafficLogsTest, RestartsInALoopDeleteEmptyLogsBeforeLogsHoldingTraffic) {
  MakeOldFiles(55);  // each holds a byte of traffic
  for (int start = 0; start < 14; ++start) {
    clock.SetLocal({2026, 3, 14, 10, start, 0});
    TrafficLogs killed(root, clock);
    killed.OpenAtStartup();
  }
  int holdingTraffic = 0;
  for (int i = 0; i < 55; ++i) holdingTraffic += LogExists("old" + std::to_string(100 + i) + ".txt");
  EXPECT_EQ(holdingTraffic, 51);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(LogExists("old" + std::to_string(100 + i) + ".txt")) << i;
  EXPECT_EQ(FilesInFolder(), 55);  // the 51, and the four logs of the last start
}

// A full disk (here the file size limit) makes log writes fail: said once when
// writing starts failing, naming the log and the reason, and once when it works
// again, with the bytes lost meanwhile. The terminal goes on logging what it can.
TEST_F(TrafficLogsTest, WritesThatFailAreSaidOnceAndTheBytesLostWhenTheyWorkAgain) {
  logs->OpenAtStartup();
  ::testing::internal::CaptureStderr();
  {
    testing::FileSizeLimit limit(300);  // the captured message must fit too
    logs->AppendReceived(0, std::string(250, 'a').data(), 250);
    logs->AppendReceived(0, std::string(100, 'b').data(), 100);  // 50 reach the file
    logs->AppendReceived(0, "c", 1);
    logs->LogTransmitted(0, std::string(400, 't').data(), 400);  // 300 reach the file
    logs->FlushLogs();
  }
  const std::string failing = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(failing, "pxterm: writing the traffic log " + temp.Path("Hard Disk/PXTERM/logs/").string() +
                         "R03140905.txt fails (file too large): what is received and sent is not "
                         "logged until writing works again\n");
  ::testing::internal::CaptureStderr();
  logs->AppendReceived(0, "back", 4);
  logs->FlushLogs();
  logs->AppendReceived(0, "more", 4);
  logs->FlushLogs();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "pxterm: the traffic logs are written again; 151 bytes were lost\n");
  EXPECT_EQ(Log("R03140905.txt"), std::string(250, 'a') + std::string(50, 'b') + "backmore");
}

TEST_F(TrafficLogsTest, MissingFolderSkipsLoggingUntilTheNextOpening) {
  fs::remove_all(temp.Path("Hard Disk/PXTERM/logs"));
  logs->OpenAtStartup();
  // An empty name is how a log that could not be opened shows itself.
  EXPECT_EQ(logs->ReceiveLogName(0), "");
  logs->AppendReceived(0, "dropped", 7);
  logs->LogTransmitted(0, "dropped", 7);
  logs->FlushLogs();
  EXPECT_FALSE(fs::exists(temp.Path("Hard Disk/PXTERM/logs"))) << "the folder is not created";
  fs::create_directories(temp.Path("Hard Disk/PXTERM/logs"));
  logs->RotateLogsDaily();
  logs->AppendReceived(0, "seen", 4);
  logs->WritePendingAndClose();
  // Only "seen" is in the file, so bytes logged while the folder was missing are dropped and not
  // saved up for the next log.
  EXPECT_EQ(Log("R03140905.txt"), "seen");
}

// The timing record of a session: the header script writes, then one entry per
// run of bytes, received (O) or sent (I), each with the seconds since the one
// before; the first counts from the whole second of START_TIME. It ends with the
// session's duration, and the logs themselves stay the bytes alone.
TEST_F(TrafficLogsTest, TimingRecordsTimeEveryRunOfBytesReceivedAndSent) {
  LocalTime start{2026, 3, 14, 9, 5, 0};
  start.millisecond = 250;
  start.utcOffsetMinutes = -90;
  clock.SetLocal(start);
  logs->OpenAtStartup();
  clock.Advance(10);
  logs->AppendReceived(0, "login: ", 7);
  clock.Advance(490);
  logs->LogTransmitted(0, "root\r", 5);
  clock.Advance(1000);
  logs->AppendReceived(0, "# ", 2);
  logs->AppendReceived(1, "other", 5);
  clock.Advance(1);
  logs->WritePendingAndClose();
  EXPECT_EQ(Log("T03140905.txt"),
            "H 0.000000 START_TIME 2026-03-14 09:05:00-01:30\n"
            "H 0.000000 TIMING_LOG T03140905.txt\n"
            "H 0.000000 OUTPUT_LOG R03140905.txt\n"
            "H 0.000000 INPUT_LOG W03140905.txt\n"
            "O 0.260000 7\n"
            "I 0.490000 5\n"
            "O 1.000000 2\n"
            "H 0.000000 DURATION 1.751000\n");
  EXPECT_EQ(Log("R03140905.txt"), "login: # ");
  EXPECT_EQ(Log("W03140905.txt"), "root\r");
  EXPECT_NE(Log("T203140905.txt").find("\nO 1.750000 5\n"), std::string::npos);
}

// A record goes with the last of its logs: the purge counts logs only, and a
// receive log deleted while its transmit log stays leaves the record for it.
TEST_F(TrafficLogsTest, ATimingRecordGoesWithTheLastOfItsLogs) {
  MakeOldFiles(50);
  auto past = fs::file_time_type::clock::now() - std::chrono::hours(2000);
  for (const char* name : {"R01010000.txt", "T01010000.txt", "W01010000.txt"}) {
    temp.Write(std::string("Hard Disk/PXTERM/logs/") + name, "x");
    fs::last_write_time(temp.Path(std::string("Hard Disk/PXTERM/logs/") + name), past);
    past += std::chrono::hours(1);
  }
  logs->OpenAtStartup();  // 52 closed logs: the two oldest go, and with them their record
  EXPECT_FALSE(LogExists("R01010000.txt"));
  EXPECT_FALSE(LogExists("W01010000.txt"));
  EXPECT_FALSE(LogExists("T01010000.txt"));
  EXPECT_TRUE(LogExists("old100.txt"));
  EXPECT_EQ(FilesInFolder(), 54);
  logs->WritePendingAndClose();

  fs::remove_all(temp.Path("Hard Disk/PXTERM/logs"));
  fs::create_directories(temp.Path("Hard Disk/PXTERM/logs"));
  MakeOldFiles(50);
  past = fs::file_time_type::clock::now() - std::chrono::hours(2000);
  for (const char* name : {"R01010000.txt", "T01010000.txt"}) {
    temp.Write(std::string("Hard Disk/PXTERM/logs/") + name, "x");
    fs::last_write_time(temp.Path(std::string("Hard Disk/PXTERM/logs/") + name), past);
  }
  temp.Write("Hard Disk/PXTERM/logs/W01010000.txt", "x");  // newer than every old file
  TrafficLogs again(root, clock);
  again.OpenAtStartup();  // 52 closed logs: the receive log and the oldest other go
  EXPECT_FALSE(LogExists("R01010000.txt"));
  EXPECT_FALSE(LogExists("old100.txt"));
  EXPECT_TRUE(LogExists("W01010000.txt"));
  EXPECT_TRUE(LogExists("T01010000.txt"));
  again.WritePendingAndClose();
}

}  // namespace
}  // namespace pxterm
