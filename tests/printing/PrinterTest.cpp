// Tests of print jobs and printer readiness against loop-back devices: what each
// kind of printer receives and in how many writes, where a stalled parallel printer
// ends the job, what a failing printer says, and the paper-out and DSR rules of
// readiness.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "emulation/RecordingCallouts.h"
#include "emulation/Session.h"
#include "hardware/BoardIo.h"
#include "platform/devices/LoopbackDevice.h"
#include "printing/Printer.h"
#include "setup/TabStopTable.h"

namespace pxterm {
namespace {

// Takes a given number of single bytes, then refuses everything: a printer that stalls.
class StallingDevice : public LoopbackDevice {
 public:
  int bytesBeforeStall = 0;

 protected:
  // Takes what is left of the allowance and reports the shorter count: with 3 left, a write of 8
  // bytes takes 3, and the next write returns 0.
  int WriteBytes(const std::uint8_t* bytes, int count) override {
    if (bytesBeforeStall <= 0) return 0;
    int taken = count < bytesBeforeStall ? count : bytesBeforeStall;
    bytesBeforeStall -= taken;
    return LoopbackDevice::WriteBytes(bytes, taken);
  }
};

// A serial device whose modem-status request fails.
class NoModemStatusDevice : public LoopbackDevice {
 protected:
  // Leaves the status structure untouched, so a caller has to go by the return value and not by
  // the fields.
  bool ReadModemStatus(ModemStatus*) override { return false; }
};

// Lets a test change the paper state between two polls; the board asks it through the pointer set
// in the fixture's constructor.
class PaperSwitch : public PaperSensor {
 public:
  bool PaperOut() override { return out; }
  bool out = false;
};

class PrinterTest : public testing::Test {
 protected:
  PrinterTest()
      : clock(5000),
        sessions{std::make_unique<Session>(), std::make_unique<Session>()},
        parameters(std::make_unique<ParameterSet>()),
        board(clock, *parameters, nullptr),
        printer(*sessions[0], *sessions[1], *parameters, board, clock) {
    for (int k = 0; k < 2; ++k) {
      Session* session = sessions[k].get();
      session->Bind(k, parameters->Set(k), tabs.Row(k), &callouts);
      session->Initialise();  // 80 columns
      for (int line = 0; line < kStoreLines; ++line) {
        for (int column = 0; column < kStoreColumns; ++column) session->CellAt(line, column).character = ' ';
      }
    }
    board.SetPaperSensor(&paper);
  }

  // Writes the characters without their terminator and does not check the column, so the text has
  // to fit in the row.
  void Put(int sessionIndex, int line, int column, const char* text) {
    for (int i = 0; text[i] != '\0'; ++i) {
      sessions[sessionIndex]->CellAt(line, column + i).character = static_cast<std::uint8_t>(text[i]);
    }
  }
  // The poll is needed because a parallel printer prints only while printerReady is set, and
  // setting the port alone does not refresh it.
  void UseParallel(Device& device) {
    printer.SetPrinterPort(&device, true);
    printer.PollPrinterReady();
  }

  VirtualClock clock;
  std::unique_ptr<Session> sessions[2];
  std::unique_ptr<ParameterSet> parameters;
  BoardIo board;
  Printer printer;
  PaperSwitch paper;
  LoopbackDevice device;
  TabStopTable tabs;
  RecordingCallouts callouts;
};

TEST_F(PrinterTest, SerialPrinterGetsEachLineInOneWriteWithoutTrailingSpaces) {
  Put(1, 52, 2, "A  B");    // page 1, row 0: leading and inner spaces kept
  Put(1, 54, 79, "Z");      // a character in the last column
  sessions[1]->CellAt(53, 5).character = 0;  // a never-written cell is a space
  printer.SetPrinterPort(&device, false);
  printer.PrintRows(1, 52, 54);
  std::string lastLine = std::string(79, ' ') + "Z\r\n";
  EXPECT_EQ(device.writes, (std::vector<std::string>{"  A  B\r\n", "\r\n", lastLine}));
}

TEST_F(PrinterTest, FormFeedFollowsTheWholeJobOnlyWhenTheSessionAsksForIt) {
  printer.SetPrinterPort(&device, false);
  parameters->Value(1, Param::PrintFormFeed) = 1;  // session 2's own setting
  printer.PrintRows(0, 0, 1);
  EXPECT_EQ(device.Written(), "\r\n\r\n");
  device.ClearWritten();
  printer.PrintRows(1, 0, 1);
  // Two rows give two writes and then a single form feed, so the feed belongs to the job and not
  // to the row.
  EXPECT_EQ(device.writes, (std::vector<std::string>{"\r\n", "\r\n", "\f"}));
}

TEST_F(PrinterTest, ParallelPrinterGetsOneBytePerWrite) {
  Put(0, 0, 0, "AB");
  Put(0, kStatusLine, 0, "S");
  parameters->Value(0, Param::PrintFormFeed) = 1;
  UseParallel(device);
  printer.PrintRows(0, 0, 0);
  printer.PrintRows(0, kStatusLine, kStatusLine);
  // The two calls are two jobs, so a form feed follows the screen row and another follows the
  // status line.
  EXPECT_EQ(device.writes, (std::vector<std::string>{"A", "B", "\r", "\n", "\f", "S", "\r", "\n", "\f"}));
}

TEST_F(PrinterTest, StalledParallelPrinterEndsTheJobAtTheRefusedByte) {
  Put(0, 0, 0, "ABCDEF");
  Put(0, 1, 0, "GHI");
  parameters->Value(0, Param::PrintFormFeed) = 1;
  // The first row is eight bytes long with its line end. With 7 taken, the output stops at
  // "ABCDEF\r": the refused LF ends the job, and neither "GHI" nor the form feed is tried.
  for (int taken : {0, 3, 7}) {  // first byte, mid-line, the line's LF
    SCOPED_TRACE(taken);
    StallingDevice stalling;
    stalling.bytesBeforeStall = taken;
    UseParallel(stalling);
    printer.PrintRows(0, 0, 1);
    EXPECT_EQ(stalling.Written(), std::string("ABCDEF\r\n").substr(0, taken));
  }
}

// A printer that stops taking bytes is said once, with what the job lost, and once
// it takes a whole job again, with all that was lost meanwhile; jobs in between
// are lost without another word. The same for a serial printer's short writes.
TEST_F(PrinterTest, APrinterThatFailsIsSaidOnceAndTheBytesLostWhenItPrintsAgain) {
  Put(0, 0, 0, "ABCDEF");
  Put(0, 1, 0, "GHI");
  parameters->Value(0, Param::PrintFormFeed) = 1;  // a job is 8 + 5 + 1 bytes
  const std::string failing =
      "pxterm: the printer does not take what is printed (it takes no more bytes): ";
  StallingDevice stalling;
  stalling.bytesBeforeStall = 3;
  UseParallel(stalling);
  ::testing::internal::CaptureStderr();
  printer.PrintRows(0, 0, 1);
  printer.PrintRows(0, 0, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            failing + "11 bytes of a print job are lost, and so are those of later jobs until it "
                      "prints again\n");
  stalling.bytesBeforeStall = 1000;
  ::testing::internal::CaptureStderr();
  printer.PrintRows(0, 0, 1);
  printer.PrintRows(0, 0, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "pxterm: the printer prints again; 25 bytes were lost\n");

  LoopbackDevice serial;
  serial.writeLimit = 4;  // each line cut to its first four bytes
  printer.SetPrinterPort(&serial, false);
  ::testing::internal::CaptureStderr();
  printer.PrintRows(0, 0, 1);
  serial.writeLimit = -1;
  printer.PrintRows(0, 0, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            failing + "5 bytes of a print job are lost, and so are those of later jobs until it "
                      "prints again\npxterm: the printer prints again; 5 bytes were lost\n");
  EXPECT_EQ(serial.Written(), "ABCDGHI\r\f" "ABCDEF\r\nGHI\r\n\f");
}

// Readiness holds back parallel printing only. The serial printer also has printerReady at 0 here,
// yet its row goes out.
TEST_F(PrinterTest, OutOfPaperParallelPrinterPrintsNothingButSerialPrinterWithoutDsrDoes) {
  Put(0, 0, 0, "X");
  paper.out = true;
  UseParallel(device);
  EXPECT_EQ(printer.printerReady, 0);
  printer.PrintRows(0, 0, 0);
  EXPECT_TRUE(device.writes.empty());

  LoopbackDevice serial;
  serial.modem.dsr = false;
  printer.SetPrinterPort(&serial, false);
  printer.PollPrinterReady();
  EXPECT_EQ(printer.printerReady, 0);
  printer.PrintRows(0, 0, 0);
  EXPECT_EQ(serial.Written(), "X\r\n");
}

TEST_F(PrinterTest, NoPrinterMeansNothingHappens) {
  // Set to 1 by hand so that a poll which cleared it would be noticed. A missing printer and a
  // closed device must both leave it alone and report no change.
  printer.printerReady = 1;
  printer.SetPrinterPort(nullptr, false);
  printer.PrintRows(0, 0, 5);
  EXPECT_FALSE(printer.PollPrinterReady());
  device.open = false;
  printer.SetPrinterPort(&device, true);
  printer.PrintRows(0, 0, 5);
  EXPECT_FALSE(printer.PollPrinterReady());
  EXPECT_EQ(printer.printerReady, 1) << "readiness keeps its value without a printer";
  EXPECT_TRUE(device.writes.empty());
}

// The range that starts at the status line runs 40 lines past it, yet only one row comes out. A
// range that is wholly negative and a session index of 7 print nothing, not even line ends.
TEST_F(PrinterTest, LinesOutsideTheStoreAreNeverRead) {
  Put(0, kStatusLine, 0, "END");
  printer.SetPrinterPort(&device, false);
  printer.PrintRows(0, kStatusLine, kStatusLine + 40);
  printer.PrintRows(0, -30, -1);
  printer.PrintRows(7, 0, 0);
  EXPECT_EQ(device.writes, (std::vector<std::string>{"END\r\n"}));
}

// The poll returns whether readiness changed, not whether the printer is ready: the first poll is
// true for 0 to 1, the second false because nothing changed, and the third true for 1 to 0.
TEST_F(PrinterTest, ParallelReadinessFollowsThePaperOnEveryPoll) {
  printer.SetPrinterPort(&device, true);
  EXPECT_TRUE(printer.PollPrinterReady());
  EXPECT_EQ(printer.printerReady, 1);
  EXPECT_FALSE(printer.PollPrinterReady());
  paper.out = true;
  EXPECT_TRUE(printer.PollPrinterReady());
  EXPECT_EQ(printer.printerReady, 0);
}

// Runs a DSR timeline: each step sets DSR, advances the clock, polls and checks.
struct DsrStep {
  std::uint32_t advanceMs;
  bool dsr;
  int ready;
  bool changed;
};

void RunDsrTimeline(Printer& printer, LoopbackDevice& serial, VirtualClock& clock,
                    const std::vector<DsrStep>& steps) {
  printer.SetPrinterPort(&serial, false);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "step " << i);
    // The time passes before DSR is set, so the poll sees the new level at the later tick, and a
    // hold-off started by that poll counts from there.
    clock.Advance(steps[i].advanceMs);
    serial.modem.dsr = steps[i].dsr;
    EXPECT_EQ(printer.PollPrinterReady(), steps[i].changed);
    EXPECT_EQ(printer.printerReady, steps[i].ready);
  }
}

// From 5000, the loss is seen at 5060 and the hold-off ends at 15060. The poll at exactly 15060
// still finds the printer ready, and the one at 15061 does not. The second start puts the wrap of
// the tick inside the hold-off. A return of DSR makes the printer ready again without any delay.
TEST_F(PrinterTest, SerialPrinterCountsAsNotReadyTenSecondsAfterDsrIsLost) {
  for (Tick start : {Tick{5000}, Tick{0xFFFFFFFFu - 4000u}}) {
    SCOPED_TRACE(start);
    VirtualClock local(start);
    // A new printer for each start, so that no readiness or deadline is carried over from the run
    // before.
    Printer p(*sessions[0], *sessions[1], *parameters, board, local);
    LoopbackDevice serial;
    RunDsrTimeline(p, serial, local,
                   {{0, true, 1, true},
                    {60, false, 1, false},      // loss seen: the hold-off starts
                    {10000, false, 1, false},   // exactly 10 s later: still ready
                    {1, false, 0, true},
                    {60, false, 0, false},
                    {60, true, 1, true}});
  }
}

// The loss at 5000 sets a deadline of 15000, and the return of DSR at 10060 does not clear it. The
// next loss, at 30060, is already past that deadline, so the printer becomes not ready on the same
// poll.
TEST_F(PrinterTest, ShortDsrLossLeavesThePrinterReadyButALaterLossActsAtOnce) {
  LoopbackDevice serial;
  RunDsrTimeline(printer, serial, clock,
                 {{0, true, 1, true},
                  {0, false, 1, false},
                  {5000, false, 1, false},
                  {60, true, 1, false},       // back after 5 s
                  {20000, false, 0, true}});  // the old deadline has passed
}

TEST_F(PrinterTest, FailedModemStatusCountsAsDsrOff) {
  NoModemStatusDevice serial;
  printer.SetPrinterPort(&serial, false);
  printer.printerReady = 1;
  EXPECT_FALSE(printer.PollPrinterReady());
  // One millisecond more than the ten-second hold-off, which the failed request in the first poll
  // started just as a lost DSR would.
  clock.Advance(10001);
  EXPECT_TRUE(printer.PollPrinterReady());
  EXPECT_EQ(printer.printerReady, 0);
}

}  // namespace
}  // namespace pxterm
