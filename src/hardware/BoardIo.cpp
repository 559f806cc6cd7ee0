// Backlight, key click and bell through the board ports, timed by the terminal's
// clock. The bell tone is ended by ToneTick rather than by sleeping, so a burst of
// bells never stalls the only thread.
#include "hardware/BoardIo.h"

namespace pxterm {

namespace {

constexpr std::uint32_t kClickMs = 1;
// Timer channel 2: channel 2, low then high byte, square wave, binary count.
constexpr std::uint8_t kTimerControlWord = 0xB6;
// 0x04A9 = 1193: about 1 kHz from the 1.193182 MHz timer clock.
constexpr std::uint8_t kDivisorLow = 0xA9;
constexpr std::uint8_t kDivisorHigh = 0x04;

}  // namespace

BoardIo::BoardIo(Clock& clock, const ParameterSet& parameters, Speaker* speaker)
    : clock_(clock), parameters_(parameters), ports_(speaker) {}

std::uint32_t BoardIo::BacklightTimeoutMs(std::int32_t code) {
  switch (code) {
    case 1: return 120000;
    case 2: return 300000;
    case 3: return 900000;
    case 4: return 1800000;
    default: return 0;  // 0 and codes the terminal does not know: never off
  }
}

std::uint32_t BoardIo::BellLengthMs(std::int32_t code) {
  switch (code) {
    case 1: return 350;
    case 2: return 570;
    case 3: return 780;
    default: return 140;
  }
}

void BoardIo::InitialiseBoard() {
  IOWriteByte(BoardPort::Register98, 0xFF);
  backlightDue = 0;
  IOWriteByte(BoardPort::Control, IOReadByte(BoardPort::Control) & 0xEF);
  BacklightOn();
}

void BoardIo::ArmBacklight(Tick& due) {
  IOWriteByte(BoardPort::Control, IOReadByte(BoardPort::Control) | kBacklightBit);
  std::int32_t code = parameters_.Value(0, Param::BacklightTimeout);
  // "Never" (0) arms the longest time-out; the switch-off step ignores it anyway.
  std::uint32_t timeout = code == 0 ? 1800000 : BacklightTimeoutMs(code);
  if (timeout != 0) due = DeadlineAfter(clock_.Now(), timeout);
}

void BoardIo::BacklightOn() { ArmBacklight(backlightDue); }

void BoardIo::BacklightOnInSetup(Tick& dialogDue) { ArmBacklight(dialogDue); }

void BoardIo::BacklightOffWhenIdle() { BacklightOffWhenIdle(backlightDue); }

void BoardIo::BacklightOffWhenIdle(Tick due) {
  // Only a known time-out switches off: an unknown code never armed a deadline.
  if (BacklightTimeoutMs(parameters_.Value(0, Param::BacklightTimeout)) == 0) return;
  if (DeadlinePassed(clock_.Now(), due)) SwitchBacklightOff();
}

void BoardIo::SwitchBacklightOff() {
  IOWriteByte(BoardPort::Control, IOReadByte(BoardPort::Control) & ~kBacklightBit);
}

void BoardIo::ProgramTone() {
  IOWriteByte(BoardPort::TimerControl, kTimerControlWord);
  IOWriteByte(BoardPort::TimerChannel2, kDivisorLow);
  IOWriteByte(BoardPort::TimerChannel2, kDivisorHigh);
}

// The speaker register is read again before every write, so its other bits keep
// whatever they hold at that moment.
void BoardIo::SetGate(bool on) {
  std::uint8_t value = IOReadByte(BoardPort::SpeakerControl);
  value = on ? static_cast<std::uint8_t>(value | kSpeakerGateBits)
             : static_cast<std::uint8_t>(value & ~kSpeakerGateBits);
  IOWriteByte(BoardPort::SpeakerControl, value);
}

void BoardIo::SoundKeyClick() {
  if (toneSounding_) return;
  ProgramTone();
  SetGate(true);
  clock_.Sleep(kClickMs);
  SetGate(false);
}

void BoardIo::RingBell() {
  ++bellsRung;
  if (toneSounding_) return;
  ProgramTone();
  SetGate(true);
  toneSounding_ = true;
  toneEnd_ = DeadlineAfter(clock_.Now(), BellLengthMs(parameters_.Value(0, Param::BellLength)));
}

void BoardIo::ToneTick(Tick now) {
  if (!toneSounding_ || !DeadlineReached(now, toneEnd_)) return;
  SetGate(false);
  toneSounding_ = false;
}

}  // namespace pxterm
