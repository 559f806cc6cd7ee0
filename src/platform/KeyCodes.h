// The keyboard's codes in one place: the virtual keys of key messages, and the
// 9-bit key codes of the keys the terminal gives meaning to (PC scan code set 2,
// plus 0x100 for an extended key). The table of every key of a US keyboard, with
// the codes of the character keys, is in window/Keys.cpp.
#pragma once

namespace pxterm {

// Virtual keys the terminal names.
constexpr int kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkShift = 0x10,
              kVkControl = 0x11, kVkMenu = 0x12, kVkPause = 0x13, kVkCapital = 0x14,
              kVkEscape = 0x1B, kVkSpace = 0x20, kVkPrior = 0x21, kVkNext = 0x22,
              kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27,
              kVkDown = 0x28, kVkSnapshot = 0x2C, kVkInsert = 0x2D, kVkDelete = 0x2E,
              kVkT = 0x54, kVkNumpad0 = 0x60, kVkMultiply = 0x6A, kVkAdd = 0x6B,
              kVkSubtract = 0x6D, kVkDecimal = 0x6E, kVkDivide = 0x6F, kVkF1 = 0x70,
              kVkF5 = kVkF1 + 4, kVkF12 = kVkF1 + 11, kVkNumLock = 0x90, kVkScroll = 0x91;

// A key that types a letter of Latin-1 beyond ASCII on the desktop's keyboard
// layout (ñ on a Spanish one, ü on a German one) carries the letter, in its small
// form, in its virtual key: kVkLatin1Letter + the letter's code.
constexpr int kVkLatin1Letter = 0x10000;
// The letters of Latin-1 beyond ASCII: 0xC0 to 0xFF without × (0xD7) and ÷ (0xF7).
constexpr bool IsLatin1Letter(int code) {
  return code >= 0xC0 && code <= 0xFF && code != 0xD7 && code != 0xF7;
}
// The letter a Latin-1 letter key types, 0 for any other key.
constexpr int Latin1LetterOfKey(int virtualKey) {
  return IsLatin1Letter(virtualKey - kVkLatin1Letter) ? virtualKey - kVkLatin1Letter : 0;
}
// The capital of a small Latin-1 letter (ß and ÿ have none in Latin-1).
constexpr int Latin1Capital(int letter) {
  return letter >= 0xE0 && letter != 0xF7 && letter != 0xFF ? letter - 0x20 : letter;
}

// Key codes.
namespace KeyCode {
// Modifiers and locks.
constexpr int LeftShift = 0x12, RightShift = 0x59, LeftCtrl = 0x14, RightCtrl = 0x114,
              LeftAlt = 0x11, RightAlt = 0x111, CapsLock = 0x58, NumLock = 0x77,
              ScrollLock = 0x7E, Pause = 0x17E, PrintScreen = 0x17C;
// The main keyboard's keys that type a control.
constexpr int Return = 0x5A, Backspace = 0x66, Tab = 0x0D, Escape = 0x76, Space = 0x29;
// Function keys.
constexpr int F1 = 0x05, F2 = 0x06, F3 = 0x04, F4 = 0x0C, F5 = 0x03, F6 = 0x0B, F7 = 0x83,
              F8 = 0x0A, F9 = 0x01, F10 = 0x09, F11 = 0x78, F12 = 0x07;
// The editing and cursor keys.
constexpr int Insert = 0x170, Delete = 0x171, Home = 0x16C, End = 0x169, PageUp = 0x17D,
              PageDown = 0x17A, Up = 0x175, Down = 0x172, Left = 0x16B, Right = 0x174;
// The keypad; its digits are also its editing keys with Num Lock off.
constexpr int Keypad0 = 0x70, Keypad1 = 0x69, Keypad2 = 0x72, Keypad3 = 0x7A, Keypad4 = 0x6B,
              Keypad5 = 0x73, Keypad6 = 0x74, Keypad7 = 0x6C, Keypad8 = 0x75, Keypad9 = 0x7D,
              KeypadDot = 0x71, KeypadPlus = 0x79, KeypadMinus = 0x7B, KeypadStar = 0x7C,
              KeypadSlash = 0x14A, KeypadEnter = 0x15A;
}  // namespace KeyCode

}  // namespace pxterm
