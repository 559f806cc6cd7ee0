// Key translation: turns the operator's key presses into host bytes, local echo,
// and the local functions that the application carries out (session toggle, Hold
// Screen, setup, break, answerback, soft reset, pages and view, insert mode,
// printing, the transmit key); printer mode and block mode it switches in the
// active set itself. The frame hands it every key message before default processing.
#pragma once

#include <cstdint>

#include "emulation/ActiveSession.h"
#include "keyboard/FunctionKeys.h"
#include "keyboard/KeyCodeTable.h"
#include "keyboard/KeyboardServices.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "setup/ParameterSet.h"

namespace pxterm {

class Session;

constexpr std::uint32_t kShiftGraceMilliseconds = 5;
constexpr std::uint32_t kProgramRepeatMilliseconds = 100;
constexpr int kCtrlX = 24;

// The keyboard's own state, process-wide; all 0 at program start. Start-up forces
// Caps Lock and Num Lock on and sets capsLockOn and numLockOn to match.
struct KeyboardState {
  std::uint8_t numLockOn = 0;
  std::uint8_t capsLockOn = 0;
  std::uint8_t leftShiftHeld = 0;
  std::uint8_t rightShiftHeld = 0;
  std::uint8_t shiftHeld = 0;
  // A Shift key was released with Num Lock on less than 5 ms ago: with Num Lock on
  // the keyboard sends a Shift release of its own just before a shifted keypad
  // key, and the grace lets that key still count as shifted for print screen.
  std::uint8_t shiftGrace = 0;
  Tick shiftGraceUntil = 0;
  int lastKeyCode = 0;            // key code of the last character key sent
  std::uint8_t lastKeyChar = 0;   // and its byte; 0 before any
  Tick repeatDue = 0;             // no program repeat before this tick
};

class KeyTranslator {
 public:
  // sessions: the two sessions; activeSession: changed by Ctrl+keypad Enter.
  KeyTranslator(Session* sessions, ParameterSet& parameters, ActiveSession& activeSession,
                const KeyCodeTable& keyCodes, const FunctionKeyTable& functionKeys,
                Clock& clock, KeyboardServices& services);

  // Every window message: acts on key-down and key-up. True only for a program
  // repeat it sent itself, which then gets no default processing.
  bool TranslateKey(const Message& message);

  // A character message: Ctrl+X (24) arms the exit-code matcher and is consumed
  // (true); every other character is left to default processing.
  bool OnChar(int character);

  // Pasted bytes: each with the local echo a character key has, then sent as typed
  // data without the key click.
  void TypePasted(const std::uint8_t* bytes, int count);

  KeyboardState state;

 private:
  void OnKeyUp(int code, Tick now);
  bool ProgramRepeat(int code, std::uint32_t keyData, Tick now);
  void Dispatch(int virtualKey, int code, std::uint32_t keyData, Tick now);

  void FunctionKey(int number, bool shift, bool ctrl);
  void ReturnKey(bool shift);
  void BackspaceKey(bool shift);
  void PauseKey(bool shift, bool ctrl);
  void ScrollLockKey(bool shift, bool ctrl);
  void PrinterModeKey(bool ctrl);
  void KeypadKey(int code, bool ctrl);
  void KeypadEnter(bool shift, bool ctrl);
  void EditKey(int code, bool ctrl);
  void ViewKey(int code);
  void CharacterKey(int virtualKey, int code, std::uint32_t keyData, bool shift, bool ctrl,
                    Tick now);
  int Latin1Byte(int letter, bool shift, bool ctrl);
  bool SendsNulWithCtrl(int code) const;

  int Active() const { return activeSession_.Index(); }
  Session& CurrentSession() const;
  int ActiveValue(int number) const { return parameters_.Value(Active(), number); }
  bool LocalEchoOn() const;
  void Echo(std::uint8_t byte);
  void EchoAndSend(std::uint8_t byte);
  void Send(const char* text);
  void Send(const std::uint8_t* bytes, int count);

  Session* sessions_;
  ParameterSet& parameters_;
  ActiveSession& activeSession_;
  const KeyCodeTable& keyCodes_;
  const FunctionKeyTable& functionKeys_;
  Clock& clock_;
  KeyboardServices& services_;
};

}  // namespace pxterm
