// The panel functions driven through the board's I/O ports: the backlight with its
// idle switch-off, the key click, the bell tone and raw port access for the printer
// status and the serial line status. The bell never blocks: RingBell starts the
// tone and ToneTick, called by the main loop on every tick, ends it when it is due.
#pragma once

#include <cstdint>

#include "hardware/PortSpace.h"
#include "platform/Clock.h"
#include "setup/ParameterSet.h"

namespace pxterm {

class BoardIo {
 public:
  // parameters: set 0 gives the backlight time-out and the bell length.
  // speaker may be null (no sound).
  BoardIo(Clock& clock, const ParameterSet& parameters, Speaker* speaker);

  std::uint8_t IOReadByte(std::uint16_t port) { return ports_.Read(port); }
  void IOWriteByte(std::uint16_t port, std::uint8_t value) { ports_.Write(port, value); }

  // Window creation: the two board registers, then the backlight on.
  void InitialiseBoard();

  // Switches the backlight on and arms its idle deadline (backlightDue).
  void BacklightOn();
  // The same for the setup dialog, which keeps a deadline of its own.
  void BacklightOnInSetup(Tick& dialogDue);
  // Main-loop step: switches the backlight off once backlightDue is past, unless
  // the time-out is "never". Repeats harmlessly on every tick while idle.
  void BacklightOffWhenIdle();
  // The setup dialog's variant, against its own deadline.
  void BacklightOffWhenIdle(Tick due);
  bool BacklightLit() const { return ports_.BacklightLit(); }

  // A 1 ms click. Skipped while the bell sounds, which would otherwise be cut short.
  void SoundKeyClick();
  // Starts the bell tone for the configured length. A bell that rings while the
  // tone sounds adds no tone of its own; every call counts in bellsRung.
  void RingBell();
  // Main-loop step: ends the bell tone once its length has passed.
  void ToneTick(Tick now);
  bool ToneSounding() const { return toneSounding_; }

  void SetPaperSensor(PaperSensor* sensor) { ports_.SetPaperSensor(sensor); }
  PortSpace& Ports() { return ports_; }

  Tick backlightDue = 0;       // idle deadline of the backlight
  std::uint32_t bellsRung = 0;  // every bell, sounded or not

  // Idle time-out in ms for a parameter code; 0 = never off (unknown codes too).
  static std::uint32_t BacklightTimeoutMs(std::int32_t code);
  // Bell length in ms for a parameter code.
  static std::uint32_t BellLengthMs(std::int32_t code);

 private:
  void ArmBacklight(Tick& due);
  void SwitchBacklightOff();
  void ProgramTone();
  void SetGate(bool on);

  Clock& clock_;
  const ParameterSet& parameters_;
  PortSpace ports_;
  bool toneSounding_ = false;
  Tick toneEnd_ = 0;
};

}  // namespace pxterm
