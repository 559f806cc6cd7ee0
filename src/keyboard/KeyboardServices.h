// Everything key translation does outside the keyboard goes through this one
// interface: the platform's key state, the transmit path and the exit-code
// matcher, the backlight and the key click, and the local functions, which the
// application carries out. The application implements it with the real subsystems.
#pragma once

#include <cstdint>

#include "keyboard/LocalFunction.h"

namespace pxterm {

class KeyboardServices {
 public:
  virtual ~KeyboardServices() = default;

  // --- Platform key state, as of the message being handled ---
  virtual bool ShiftPressed() = 0;     // either Shift key is down
  virtual bool CtrlPressed() = 0;      // either Ctrl key is down
  virtual bool CapsLockToggled() = 0;  // the keyboard's Caps Lock toggle
  virtual bool NumLockToggled() = 0;   // the keyboard's Num Lock toggle

  // --- Transmit path of the active session ---
  // Typed data: keyboard lock, block-mode echo through the parser, transmit log
  // and exit-code matching.
  virtual void SendKeys(const std::uint8_t* bytes, int count) = 0;
  // Ctrl+X was typed: the next seven typed bytes are compared with the exit code.
  virtual void ArmExitCode() = 0;

  // --- Pasting into the active session ---
  // Pasted text: typed data, without the key click.
  virtual void SendPasted(const std::uint8_t* bytes, int count) = 0;
  // The speed in bit/s of the active session's line, as its settings give it, and
  // the bytes written to it that it has not sent yet (0 when it cannot tell).
  virtual std::uint32_t LineSpeed() = 0;
  virtual int TransmitQueued() = 0;
  // The active session's line carries 8 data bits, as its settings give it: the
  // Latin-1 letters of a desktop's keyboard are sent only then.
  virtual bool EightBitLine() = 0;
  // The active session's line is open and has not gone away (a paste ends when
  // it does).
  virtual bool LineUp() = 0;

  // --- The panel ---
  // Switches the backlight on and re-arms its idle deadline (every key press).
  virtual void BacklightOn() = 0;
  // The key click of the speaker (typed data, when the active set asks for it).
  virtual void SoundKeyClick() = 0;

  // --- The terminal ---
  // A key's local function, carried out on the active session.
  virtual void RunLocalFunction(LocalFunction function) = 0;
};

}  // namespace pxterm
