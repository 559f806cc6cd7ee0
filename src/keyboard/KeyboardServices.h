// Everything key translation does outside the keyboard goes through this one
// interface: the transmit path, Hold Screen's flow control, the exit-code matcher,
// printing, the display's layout and status line, the backlight, setup and the
// platform's key state. The application implements it with the real subsystems.
#pragma once

#include <cstdint>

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
  // Typed data: key click, keyboard lock, block-mode echo through the parser,
  // transmit log and exit-code matching.
  virtual void SendKeys(const std::uint8_t* bytes, int count) = 0;
  // Sequences that must not be echoed, locked out or matched: port and log only.
  virtual void SendRaw(const std::uint8_t* bytes, int count) = 0;
  // Holds the active session's line in the break state for the configured time.
  virtual void SendBreak() = 0;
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

  // --- Hold Screen flow control of one session (0 or 1) ---
  // XOFF written straight to the session's port and logged, whatever the keyboard
  // lock or block mode (the receive pump stops reading the held session, so the
  // host must be stopped for certain).
  virtual void SendHoldXoff(int sessionIndex) = 0;
  // XON to release the host, with the receive pump's repeats.
  virtual void SendXon(int sessionIndex) = 0;
  // Raises or drops DTR on the session's port when it is open.
  virtual void SetSessionDtr(int sessionIndex, bool on) = 0;

  // --- Printing ---
  // Prints storage lines firstLine..lastLine (page x 52 + row) of the session.
  virtual void PrintRows(int sessionIndex, int firstLine, int lastLine) = 0;

  // --- Display ---
  // Rows of the screen area the session is shown in (the view's height).
  virtual int AreaRows(int sessionIndex) = 0;
  // Lays the session areas out again after the active session changed.
  virtual void LayoutSessionAreas() = 0;
  // Asks for the session's status line to be drawn again whole (HOLD shown or gone).
  virtual void RefreshStatus(int sessionIndex) = 0;

  // --- Panel and setup ---
  // Switches the backlight on and re-arms its idle deadline (every key press).
  virtual void BacklightOn() = 0;
  // Runs the modal setup dialog and applies what it changed.
  virtual void RunSetup() = 0;
};

}  // namespace pxterm
