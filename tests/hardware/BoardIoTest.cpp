// Tests of the board ports and the panel functions on them: backlight time-outs,
// key click, the non-blocking bell, the speaker timer and the printer status bit,
// with a virtual clock (also across the 32-bit wrap) and a recording speaker.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hardware/BoardIo.h"
#include "platform/sound/RecordingSpeaker.h"

namespace pxterm {
namespace {

constexpr Tick kBeforeWrap = 0xFFFFFFFFu - 500u;

class FixedPaper : public PaperSensor {
 public:
  bool PaperOut() override { return out; }
  bool out = false;
};

struct Board {
  explicit Board(Tick start = 1000) : clock(start) {
    parameters = std::make_unique<ParameterSet>();
    board = std::make_unique<BoardIo>(clock, *parameters, &speaker);
  }
  void SetParameter(int number, int value) { parameters->Value(0, number) = value; }
  // Advances the clock by ms and runs the loop's backlight step.
  void IdleFor(std::uint32_t ms) {
    clock.Advance(ms);
    board->BacklightOffWhenIdle();
  }

  VirtualClock clock;
  RecordingSpeaker speaker;
  std::unique_ptr<ParameterSet> parameters;
  std::unique_ptr<BoardIo> board;
};

TEST(PortSpace, StoresOtherPortsAndReportsPaperOutFromItsSensor) {
  Board b;
  b.board->IOWriteByte(0x1234, 0x5A);
  EXPECT_EQ(b.board->IOReadByte(0x1234), 0x5A);
  EXPECT_EQ(b.board->IOReadByte(0x3FD), 0x00);

  // Without a sensor the printer never runs out of paper; the other status bits stay.
  b.board->IOWriteByte(BoardPort::PrinterStatus, 0xFF);
  EXPECT_EQ(b.board->IOReadByte(BoardPort::PrinterStatus), 0xDF);
  FixedPaper paper;
  b.board->SetPaperSensor(&paper);
  paper.out = true;
  b.board->IOWriteByte(BoardPort::PrinterStatus, 0x80);
  EXPECT_EQ(b.board->IOReadByte(BoardPort::PrinterStatus), 0xA0);
  paper.out = false;
  EXPECT_EQ(b.board->IOReadByte(BoardPort::PrinterStatus), 0x80);
}

TEST(PortSpace, SpeakerSoundsOnlyWhileBothGateBitsAreSet) {
  Board b;
  PortSpace& ports = b.board->Ports();
  ports.Write(0x43, 0xB6);
  ports.Write(0x42, 0xA9);
  ports.Write(0x42, 0x04);
  EXPECT_EQ(ports.Divisor(), 1193u);
  ports.Write(0x61, 0x01);  // timer gate alone: no sound
  ports.Write(0x61, 0x02);  // speaker data alone: no sound
  EXPECT_TRUE(b.speaker.events.empty());
  ports.Write(0x61, 0x03);
  ports.Write(0x61, 0x07);  // still on: no second start
  ports.Write(0x61, 0x04);
  EXPECT_EQ(b.speaker.events, (std::vector<std::string>{"start 1000.2", "stop"}));

  // Low byte only (control 0x96), and the divisor 0 standing for 65536.
  ports.Write(0x43, 0x96);
  ports.Write(0x42, 0x00);
  ports.Write(0x43, 0xA6);  // high byte only
  ports.Write(0x42, 0x00);
  EXPECT_EQ(ports.Divisor(), 65536u);
  // A control word for channel 0 leaves channel 2 in its high-byte-only mode.
  ports.Write(0x43, 0x36);
  ports.Write(0x42, 0x10);
  EXPECT_EQ(ports.Divisor(), 0x1000u);
}

TEST(BoardIo, WindowCreationSetsTheBoardRegistersAndLightsTheBacklight) {
  Board b;
  b.board->IOWriteByte(BoardPort::Control, 0xF0);
  b.board->InitialiseBoard();
  EXPECT_EQ(b.board->IOReadByte(0x98), 0xFF);
  EXPECT_EQ(b.board->IOReadByte(BoardPort::Control), 0xE1);
  EXPECT_TRUE(b.board->BacklightLit());
}

struct BacklightCase {
  int code;
  std::uint32_t timeoutMs;  // 0: never off
};

TEST(BoardIo, BacklightGoesOffStrictlyAfterItsTimeoutAndNeverForZeroOrUnknownCodes) {
  const BacklightCase cases[] = {{1, 120000}, {2, 300000}, {3, 900000}, {4, 1800000},
                                 {0, 0},      {5, 0},      {-1, 0},     {99, 0}};
  for (Tick start : {Tick{1000}, kBeforeWrap}) {
    for (const BacklightCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "code " << c.code << " start " << start);
      Board b(start);
      b.SetParameter(Param::BacklightTimeout, c.code);
      b.board->InitialiseBoard();
      if (c.timeoutMs == 0) {
        for (int hour = 0; hour < 30; ++hour) b.IdleFor(3600000);
        EXPECT_TRUE(b.board->BacklightLit());
        continue;
      }
      b.IdleFor(c.timeoutMs);
      EXPECT_TRUE(b.board->BacklightLit()) << "at exactly the time-out";
      b.IdleFor(1);
      EXPECT_FALSE(b.board->BacklightLit());
    }
  }
}

TEST(BoardIo, KeyRearmsTheBacklightAndIdleTicksKeepItOff) {
  Board b;
  b.SetParameter(Param::BacklightTimeout, 1);
  b.board->InitialiseBoard();
  b.IdleFor(100000);
  b.board->BacklightOn();  // a key 100 s in
  b.IdleFor(100000);
  EXPECT_TRUE(b.board->BacklightLit());
  b.IdleFor(20001);
  EXPECT_FALSE(b.board->BacklightLit());
  // Something lights it behind the loop's back: the next idle tick clears it again.
  b.board->IOWriteByte(BoardPort::Control, b.board->IOReadByte(BoardPort::Control) | 1);
  b.IdleFor(5);
  EXPECT_FALSE(b.board->BacklightLit());
  b.board->BacklightOn();
  EXPECT_TRUE(b.board->BacklightLit());
}

TEST(BoardIo, SetupKeepsItsOwnBacklightDeadline) {
  Board b;
  b.SetParameter(Param::BacklightTimeout, 2);
  b.board->InitialiseBoard();
  Tick loopDue = b.board->backlightDue;
  Tick dialogDue = 0;
  b.clock.Advance(1000);
  b.board->BacklightOnInSetup(dialogDue);
  EXPECT_EQ(b.board->backlightDue, loopDue);
  EXPECT_EQ(dialogDue, b.clock.Now() + 300000);
  b.clock.Advance(300000);
  b.board->BacklightOffWhenIdle(dialogDue);
  EXPECT_TRUE(b.board->BacklightLit());
  b.clock.Advance(1);
  b.board->BacklightOffWhenIdle(dialogDue);
  EXPECT_FALSE(b.board->BacklightLit());
}

TEST(BoardIo, BacklightAndSpeakerWritesKeepTheOtherBitsOfTheirPorts) {
  Board b;
  b.SetParameter(Param::BacklightTimeout, 1);
  b.board->IOWriteByte(BoardPort::Control, 0xA6);
  b.board->IOWriteByte(BoardPort::SpeakerControl, 0xF0);
  b.board->BacklightOn();
  EXPECT_EQ(b.board->IOReadByte(BoardPort::Control), 0xA7);
  b.IdleFor(120001);
  EXPECT_EQ(b.board->IOReadByte(BoardPort::Control), 0xA6);

  b.board->RingBell();
  EXPECT_EQ(b.board->IOReadByte(BoardPort::SpeakerControl), 0xF3);
  // A bit that changes while the tone sounds survives its end.
  b.board->IOWriteByte(BoardPort::SpeakerControl, 0x73);
  b.board->ToneTick(b.clock.Now() + 1000);
  EXPECT_EQ(b.board->IOReadByte(BoardPort::SpeakerControl), 0x70);
  b.board->SoundKeyClick();
  EXPECT_EQ(b.board->IOReadByte(BoardPort::SpeakerControl), 0x70);
}

TEST(BoardIo, BellSoundsForItsConfiguredLengthWithoutBlocking) {
  const std::pair<int, std::uint32_t> cases[] = {{0, 140}, {1, 350}, {2, 570}, {3, 780}, {4, 140}, {-7, 140}};
  for (Tick start : {Tick{1000}, kBeforeWrap}) {
    for (const auto& [code, length] : cases) {
      SCOPED_TRACE(testing::Message() << "code " << code << " start " << start);
      Board b(start);
      b.SetParameter(Param::BellLength, code);
      b.board->RingBell();
      EXPECT_EQ(b.clock.Now(), start) << "the bell must not sleep";
      EXPECT_TRUE(b.speaker.sounding);
      b.board->ToneTick(start + length - 1);
      EXPECT_TRUE(b.speaker.sounding);
      b.board->ToneTick(start + length);
      EXPECT_FALSE(b.speaker.sounding);
      EXPECT_FALSE(b.board->ToneSounding());
    }
  }
}

TEST(BoardIo, BellsDuringAToneAreCountedButNotQueued) {
  Board b;
  for (int i = 0; i < 100; ++i) b.board->RingBell();
  EXPECT_EQ(b.board->bellsRung, 100u);
  EXPECT_EQ(b.speaker.events, (std::vector<std::string>{"start 1000.2"}));
  b.board->ToneTick(b.clock.Now() + 140);
  b.board->ToneTick(b.clock.Now() + 1000);  // nothing queued: the speaker stays silent
  EXPECT_EQ(b.speaker.events, (std::vector<std::string>{"start 1000.2", "stop"}));
  b.board->RingBell();
  EXPECT_EQ(b.board->bellsRung, 101u);
  EXPECT_TRUE(b.speaker.sounding);
}

TEST(BoardIo, KeyClickIsAOneMillisecondToneThatNeverCutsTheBellShort) {
  Board b;
  b.board->SoundKeyClick();
  EXPECT_EQ(b.clock.Now(), 1001u);
  EXPECT_EQ(b.speaker.events, (std::vector<std::string>{"start 1000.2", "stop"}));
  b.board->RingBell();
  b.board->SoundKeyClick();
  EXPECT_TRUE(b.speaker.sounding);
  EXPECT_EQ(b.speaker.events.size(), 3u);
}

}  // namespace
}  // namespace pxterm
