// Key translation: key-up and key-down messages of the frame become host bytes
// through the function-key texts, the sequence tables and the key-code table, or
// local functions on the active session.
#include "keyboard/KeyTranslation.h"

#include <cstring>

#include "emulation/ParserBytes.h"
#include "emulation/Session.h"
#include "keyboard/KeySequences.h"

namespace pxterm {

namespace {

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kHt = 9;
constexpr std::uint8_t kBs = 8;
constexpr std::uint8_t kDel = 0x7F;

// The bytes of Return (NewLineMode) and keypad Enter (KeypadEnterCode): 0 CR, 1 CR LF,
// 2 HT, any other value BS, or DEL with Shift.
int NewLineBytes(int code, bool shift, std::uint8_t* out) {
  switch (code) {
    case 0: out[0] = kCr; return 1;
    case 1: out[0] = kCr; out[1] = kLf; return 2;
    case 2: out[0] = kHt; return 1;
    default: out[0] = shift ? kDel : kBs; return 1;
  }
}

}  // namespace

KeyTranslator::KeyTranslator(Session* sessions, ParameterSet& parameters,
                             ActiveSession& activeSession,
                             const KeyCodeTable& keyCodes, const FunctionKeyTable& functionKeys,
                             Clock& clock, KeyboardServices& services)
    : sessions_(sessions),
      parameters_(parameters),
      activeSession_(activeSession),
      keyCodes_(keyCodes),
      functionKeys_(functionKeys),
      clock_(clock),
      services_(services) {}

Session& KeyTranslator::CurrentSession() const { return sessions_[Active()]; }

bool KeyTranslator::LocalEchoOn() const {
  return HasLocalEcho(parameters_.Set(Active()));
}

// Typed data, with the key click when the active session's set asks for it.
void KeyTranslator::Send(const std::uint8_t* bytes, int count) {
  if (count <= 0) return;
  if (ActiveValue(Param::KeyClick) == 1) services_.SoundKeyClick();
  services_.SendKeys(bytes, count);
}

void KeyTranslator::Send(const char* text) {
  Send(reinterpret_cast<const std::uint8_t*>(text), static_cast<int>(std::strlen(text)));
}

// The local echo a character key has: CR moves the cursor to column 0, every other
// byte is written to the screen.
void KeyTranslator::Echo(std::uint8_t byte) {
  if (!LocalEchoOn()) return;
  if (byte == kCr) {
    CurrentSession().LocalAction(LocalActionCode::CarriageReturn);
  } else {
    CurrentSession().WriteChar(byte);
  }
}

void KeyTranslator::EchoAndSend(std::uint8_t byte) {
  Echo(byte);
  Send(&byte, 1);
}

void KeyTranslator::TypePasted(const std::uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) Echo(bytes[i]);
  if (count > 0) services_.SendPasted(bytes, count);
}

bool KeyTranslator::TranslateKey(const Message& message) {
  const Tick now = clock_.Now();
  if (state.shiftGrace && DeadlinePassed(now, state.shiftGraceUntil)) state.shiftGrace = 0;
  const int code = KeyCodeOf(message.keyData);
  if (message.type == MessageType::KeyUp) {
    OnKeyUp(code, now);
    return false;
  }
  if (message.type != MessageType::KeyDown) return false;

  services_.BacklightOn();
  if (code == KeyCode::LeftShift) state.leftShiftHeld = state.shiftHeld = 1;
  if (code == KeyCode::RightShift) state.rightShiftHeld = state.shiftHeld = 1;
  if (ProgramRepeat(code, message.keyData, now)) return true;
  Dispatch(static_cast<int>(message.param), code, message.keyData, now);
  return false;
}

void KeyTranslator::OnKeyUp(int code, Tick now) {
  if (code == KeyCode::LeftShift) {
    state.leftShiftHeld = 0;
    if (state.rightShiftHeld) return;
  } else if (code == KeyCode::RightShift) {
    state.rightShiftHeld = 0;
    if (state.leftShiftHeld) return;
  } else {
    return;
  }
  state.shiftHeld = 0;
  if (state.numLockOn) {
    state.shiftGrace = 1;
    state.shiftGraceUntil = DeadlineAfter(now, kShiftGraceMilliseconds);
  }
}

// A held character key repeats through the program, not through the keyboard:
// only the keyboard's own repeats of that key (a fresh press, even of the same key
// with other modifiers, is a new character), at most every 100 ms, and only when
// automatic repeat is on. The repeated byte is echoed like the first.
bool KeyTranslator::ProgramRepeat(int code, std::uint32_t keyData, Tick now) {
  if ((keyData & kKeyDataPrevious) == 0) return false;
  if (ActiveValue(Param::AutoRepeat) != 1) return false;
  if (state.lastKeyChar == 0 || code != state.lastKeyCode) return false;
  if (!DeadlinePassed(now, state.repeatDue)) return false;
  EchoAndSend(state.lastKeyChar);
  state.repeatDue = DeadlineAfter(now, kProgramRepeatMilliseconds);
  return true;
}

void KeyTranslator::Dispatch(int virtualKey, int code, std::uint32_t keyData, Tick now) {
  const bool shift = services_.ShiftPressed();
  const bool ctrl = services_.CtrlPressed();
  // Pause shares its make code with Num Lock on a PC keyboard; the virtual key
  // tells them apart.
  if (virtualKey == kVkPause || code == KeyCode::Pause) return PauseKey(shift, ctrl);
  // Caps Lock by its virtual key too: the platform's own press of the key (start-up
  // forcing it on) comes with the extended flag.
  if (virtualKey == kVkCapital || code == KeyCode::CapsLock) {
    state.capsLockOn = services_.CapsLockToggled() ? 1 : 0;
    return;
  }
  if (const int number = FunctionKeyNumber(code)) return FunctionKey(number, shift, ctrl);
  switch (code) {
    case KeyCode::Return: return ReturnKey(shift);
    case KeyCode::Backspace: return BackspaceKey(shift);
    case KeyCode::NumLock: state.numLockOn = services_.NumLockToggled() ? 1 : 0; return;
    case KeyCode::ScrollLock: return ScrollLockKey(shift, ctrl);
    case KeyCode::PrintScreen: return PrinterModeKey(ctrl);
    case KeyCode::KeypadEnter: return KeypadEnter(shift, ctrl);
    default: break;
  }
  if (FindKeypadKey(code) != nullptr) return KeypadKey(code, ctrl);
  if (FindEditKey(code) != nullptr) return EditKey(code, ctrl);
  CharacterKey(virtualKey, code, keyData, shift, ctrl, now);
}

// The session's own text, or the fallback group's when it is empty or begins with
// a space; decoded from caret notation and sent in one piece (a text longer than
// the buffer, which neither the file nor setup makes, goes out in several).
void KeyTranslator::FunctionKey(int number, bool shift, bool ctrl) {
  const int modifier = (shift ? 1 : 0) + (ctrl ? 2 : 0);
  const std::wstring* text = &functionKeys_.KeyText(Active(), number - 1, modifier);
  if (text->empty() || (*text)[0] == L' ') {
    text = &functionKeys_.KeyText(kFallbackKeyGroup, number - 1, modifier);
  }
  std::uint8_t bytes[kDecodedKeyTextBytes];
  std::size_t position = 0;
  while (position < text->size()) {
    Send(bytes, DecodeKeyText(*text, &position, bytes, kDecodedKeyTextBytes));
  }
}

void KeyTranslator::ReturnKey(bool shift) {
  std::uint8_t bytes[2];
  Send(bytes, NewLineBytes(ActiveValue(Param::NewLineMode), shift, bytes));
  if (LocalEchoOn()) CurrentSession().LocalAction(LocalActionCode::CarriageReturn);
}

// BackspaceCode: 0 BS (DEL with Shift), 1 DEL (BS with Shift), 2 always DEL,
// 3 always BS; other values as 0.
void KeyTranslator::BackspaceKey(bool shift) {
  if (LocalEchoOn()) CurrentSession().LocalAction(LocalActionCode::CursorLeft);
  std::uint8_t byte;
  switch (ActiveValue(Param::BackspaceCode)) {
    case 1: byte = shift ? kBs : kDel; break;
    case 2: byte = kDel; break;
    case 3: byte = kBs; break;
    default: byte = shift ? kDel : kBs; break;
  }
  Send(&byte, 1);
}

// Shift: answerback; Ctrl: break; both: character mode and block mode swap
// (a character mode with local echo is left alone).
void KeyTranslator::PauseKey(bool shift, bool ctrl) {
  if (shift && ctrl) {
    std::int32_t& comm = parameters_.Value(Active(), Param::CommMode);
    if (comm == kCommCharacter) {
      comm = kCommBlock;
    } else if (comm == kCommBlock) {
      comm = kCommCharacter;
    }
  } else if (ctrl) {
    services_.RunLocalFunction(LocalFunction::Break);
  } else if (shift) {
    services_.RunLocalFunction(LocalFunction::Answerback);
  }
}

void KeyTranslator::ScrollLockKey(bool shift, bool ctrl) {
  if (ctrl) {
    services_.RunLocalFunction(LocalFunction::Setup);
  } else if (shift) {
    services_.RunLocalFunction(LocalFunction::SoftReset);
  } else {
    services_.RunLocalFunction(LocalFunction::HoldScreen);
  }
}

// Ctrl+PrtSc switches auto print on and off; other printer modes stay.
void KeyTranslator::PrinterModeKey(bool ctrl) {
  if (!ctrl) return;
  std::int32_t& mode = parameters_.Value(Active(), Param::PrinterMode);
  if (mode == kPrinterNormal) {
    mode = kPrinterAutoPrint;
  } else if (mode == kPrinterAutoPrint) {
    mode = kPrinterNormal;
  }
}

void KeyTranslator::KeypadKey(int code, bool ctrl) {
  if (code == KeyCode::KeypadDot && ctrl && (state.shiftHeld || state.shiftGrace)) {
    return services_.RunLocalFunction(LocalFunction::PrintScreen);
  }
  if (ctrl) {
    // Ctrl + keypad 0..3 shows that page.
    switch (code) {
      case KeyCode::Keypad0: return services_.RunLocalFunction(LocalFunction::ShowPage0);
      case KeyCode::Keypad1: return services_.RunLocalFunction(LocalFunction::ShowPage1);
      case KeyCode::Keypad2: return services_.RunLocalFunction(LocalFunction::ShowPage2);
      case KeyCode::Keypad3: return services_.RunLocalFunction(LocalFunction::ShowPage3);
      default: break;
    }
  }
  const KeypadRecord& key = *FindKeypadKey(code);
  const bool application = ActiveValue(Param::KeypadApplication) != 0;
  const bool numLock = state.numLockOn != 0;
  const char* text = application ? (numLock ? key.applicationNumLock : key.application)
                                 : (numLock ? key.numericNumLock : key.numeric);
  if (LocalEchoOn()) {
    if (numLock && key.echo != 0) CurrentSession().WriteChar(static_cast<std::uint8_t>(key.echo));
    if (!numLock && key.action != LocalActionCode::None) CurrentSession().LocalAction(key.action);
  }
  Send(text);
}

void KeyTranslator::KeypadEnter(bool shift, bool ctrl) {
  if (ctrl) return services_.RunLocalFunction(LocalFunction::ToggleSession);
  // In plain block mode keypad Enter is the transmit key.
  if (TransmitsBlockOnRequest(ActiveValue(Param::CommMode))) {
    return services_.RunLocalFunction(LocalFunction::TransmitKey);
  }
  std::uint8_t bytes[3];
  int count;
  if (ActiveValue(Param::KeypadApplication) != 0) {
    bytes[0] = kEsc;
    bytes[1] = 'O';
    bytes[2] = 'M';
    count = 3;
  } else {
    count = NewLineBytes(ActiveValue(Param::KeypadEnterCode), shift, bytes);
  }
  Send(bytes, count);
  if (LocalEchoOn()) CurrentSession().LocalAction(LocalActionCode::CarriageReturn);
}

void KeyTranslator::EditKey(int code, bool ctrl) {
  if (ctrl) return ViewKey(code);
  const EditKeyRecord& key = *FindEditKey(code);
  Send(ActiveValue(Param::CursorKeysApplication) != 0 ? key.application : key.normal);
}

// Ctrl with the editing keys: insert mode, page up and down, and the view moved one
// row over a page taller than the area.
void KeyTranslator::ViewKey(int code) {
  switch (code) {
    case KeyCode::Insert: return services_.RunLocalFunction(LocalFunction::ToggleInsertMode);
    case KeyCode::PageUp: return services_.RunLocalFunction(LocalFunction::NextPage);
    case KeyCode::PageDown: return services_.RunLocalFunction(LocalFunction::PreviousPage);
    case KeyCode::Down: return services_.RunLocalFunction(LocalFunction::ViewDown);
    case KeyCode::Up: return services_.RunLocalFunction(LocalFunction::ViewUp);
    default: return;
  }
}

// A VT220 sends NUL for Ctrl with the space bar or the 2 key (Ctrl+@ on a US
// keyboard), which a key-code table cannot say: its 0 means "nothing". Whichever
// key types a space or a 2 does so here, with or without Shift, when the table
// gives it no byte of its own with Ctrl.
bool KeyTranslator::SendsNulWithCtrl(int code) const {
  const int plain = LookupKeyChar(keyCodes_, code, false, false, false, false);
  return plain == ' ' || plain == '2';
}

// A letter of Latin-1 beyond ASCII that the desktop's keyboard layout types (the
// key-code table is a US keyboard's): its byte, capital with Shift or Caps Lock as
// the table's letters are, on a line of 8 data bits only. A 7-bit line could not
// carry it, and Ctrl makes no control of it: then it sends nothing (0).
int KeyTranslator::Latin1Byte(int letter, bool shift, bool ctrl) {
  if (ctrl || !services_.EightBitLine()) return 0;
  return shift != (state.capsLockOn != 0) ? Latin1Capital(letter) : letter;
}

// The keyboard's own repeats of a character key are dropped: held keys repeat
// through the program repeat only.
void KeyTranslator::CharacterKey(int virtualKey, int code, std::uint32_t keyData, bool shift,
                                 bool ctrl, Tick now) {
  if (keyData & kKeyDataPrevious) return;
  const int latin1 = Latin1LetterOfKey(virtualKey);
  const int byte = latin1 != 0 ? Latin1Byte(latin1, shift, ctrl)
                               : LookupKeyChar(keyCodes_, code, state.numLockOn != 0,
                                               state.capsLockOn != 0, shift, ctrl);
  if (byte == 0 && ctrl && SendsNulWithCtrl(code)) {
    const std::uint8_t nul = 0;
    Send(&nul, 1);  // no local echo: NUL shows nothing
    return;
  }
  if (byte < 1 || (byte > 127 && latin1 == 0)) return;
  EchoAndSend(static_cast<std::uint8_t>(byte));
  state.lastKeyChar = static_cast<std::uint8_t>(byte);
  state.lastKeyCode = code;
  state.repeatDue = DeadlineAfter(now, kProgramRepeatMilliseconds);
}

bool KeyTranslator::OnChar(int character) {
  if (character != kCtrlX) return false;
  services_.ArmExitCode();
  return true;
}

}  // namespace pxterm
