// The keys of a US PC keyboard as the window system knows them: virtual key, key
// code (scan code set 2, plus 0x100 for an extended key), the name operator scripts
// use, and the characters a key types without and with Shift.
#include <cctype>
#include <cstring>

#include "platform/Window.h"

namespace pxterm {

namespace {

struct KeyEntry {
  const char* name;
  int virtualKey;
  int keyCode;
  char plain;    // character typed without Shift (0: none)
  char shifted;  // with Shift (0: none)
};

// Letters come first and are found by their own rule below the table. The keys
// of the main keyboard come before F1; the character keys have no names elsewhere.
constexpr KeyEntry kKeys[] = {
    {"1", 0x31, 0x16, '1', '!'}, {"2", 0x32, 0x1E, '2', '@'}, {"3", 0x33, 0x26, '3', '#'},
    {"4", 0x34, 0x25, '4', '$'}, {"5", 0x35, 0x2E, '5', '%'}, {"6", 0x36, 0x36, '6', '^'},
    {"7", 0x37, 0x3D, '7', '&'}, {"8", 0x38, 0x3E, '8', '*'}, {"9", 0x39, 0x46, '9', '('},
    {"0", 0x30, 0x45, '0', ')'}, {"`", 0xC0, 0x0E, '`', '~'}, {"-", 0xBD, 0x4E, '-', '_'},
    {"=", 0xBB, 0x55, '=', '+'}, {"[", 0xDB, 0x54, '[', '{'}, {"]", 0xDD, 0x5B, ']', '}'},
    {"\\", 0xDC, 0x5D, '\\', '|'}, {";", 0xBA, 0x4C, ';', ':'}, {"'", 0xDE, 0x52, '\'', '"'},
    {",", 0xBC, 0x41, ',', '<'}, {".", 0xBE, 0x49, '.', '>'}, {"/", 0xBF, 0x4A, '/', '?'},
    {"Space", kVkSpace, KeyCode::Space, ' ', ' '}, {"Return", kVkReturn, KeyCode::Return, 13, 13},
    {"Backspace", kVkBack, KeyCode::Backspace, 8, 8}, {"Tab", kVkTab, KeyCode::Tab, 9, 9},
    {"Esc", kVkEscape, KeyCode::Escape, 27, 27},
    {"F1", kVkF1 + 0, KeyCode::F1, 0, 0},     {"F2", kVkF1 + 1, KeyCode::F2, 0, 0},
    {"F3", kVkF1 + 2, KeyCode::F3, 0, 0},     {"F4", kVkF1 + 3, KeyCode::F4, 0, 0},
    {"F5", kVkF1 + 4, KeyCode::F5, 0, 0},     {"F6", kVkF1 + 5, KeyCode::F6, 0, 0},
    {"F7", kVkF1 + 6, KeyCode::F7, 0, 0},     {"F8", kVkF1 + 7, KeyCode::F8, 0, 0},
    {"F9", kVkF1 + 8, KeyCode::F9, 0, 0},     {"F10", kVkF1 + 9, KeyCode::F10, 0, 0},
    {"F11", kVkF1 + 10, KeyCode::F11, 0, 0},  {"F12", kVkF1 + 11, KeyCode::F12, 0, 0},
    {"Up", kVkUp, KeyCode::Up, 0, 0},         {"Down", kVkDown, KeyCode::Down, 0, 0},
    {"Left", kVkLeft, KeyCode::Left, 0, 0},   {"Right", kVkRight, KeyCode::Right, 0, 0},
    {"Home", kVkHome, KeyCode::Home, 0, 0},   {"End", kVkEnd, KeyCode::End, 0, 0},
    {"Insert", kVkInsert, KeyCode::Insert, 0, 0}, {"Delete", kVkDelete, KeyCode::Delete, 0, 0},
    {"PgUp", kVkPrior, KeyCode::PageUp, 0, 0}, {"PgDn", kVkNext, KeyCode::PageDown, 0, 0},
    {"KP0", kVkNumpad0 + 0, KeyCode::Keypad0, '0', 0},
    {"KP1", kVkNumpad0 + 1, KeyCode::Keypad1, '1', 0},
    {"KP2", kVkNumpad0 + 2, KeyCode::Keypad2, '2', 0},
    {"KP3", kVkNumpad0 + 3, KeyCode::Keypad3, '3', 0},
    {"KP4", kVkNumpad0 + 4, KeyCode::Keypad4, '4', 0},
    {"KP5", kVkNumpad0 + 5, KeyCode::Keypad5, '5', 0},
    {"KP6", kVkNumpad0 + 6, KeyCode::Keypad6, '6', 0},
    {"KP7", kVkNumpad0 + 7, KeyCode::Keypad7, '7', 0},
    {"KP8", kVkNumpad0 + 8, KeyCode::Keypad8, '8', 0},
    {"KP9", kVkNumpad0 + 9, KeyCode::Keypad9, '9', 0},
    {"KPDot", kVkDecimal, KeyCode::KeypadDot, '.', 0},
    {"KPPlus", kVkAdd, KeyCode::KeypadPlus, '+', '+'},
    {"KPMinus", kVkSubtract, KeyCode::KeypadMinus, '-', '-'},
    {"KPStar", kVkMultiply, KeyCode::KeypadStar, '*', '*'},
    {"KPSlash", kVkDivide, KeyCode::KeypadSlash, '/', '/'},
    {"KPEnter", kVkReturn, KeyCode::KeypadEnter, 13, 13},
    {"Pause", kVkPause, KeyCode::Pause, 0, 0},
    {"ScrollLock", kVkScroll, KeyCode::ScrollLock, 0, 0},
    {"PrtSc", kVkSnapshot, KeyCode::PrintScreen, 0, 0},
    {"CapsLock", kVkCapital, KeyCode::CapsLock, 0, 0},
    {"NumLock", kVkNumLock, KeyCode::NumLock, 0, 0},
    {"LeftShift", kVkShift, KeyCode::LeftShift, 0, 0},
    {"RightShift", kVkShift, KeyCode::RightShift, 0, 0},
    {"LeftCtrl", kVkControl, KeyCode::LeftCtrl, 0, 0},
    {"RightCtrl", kVkControl, KeyCode::RightCtrl, 0, 0},
    {"LeftAlt", kVkMenu, KeyCode::LeftAlt, 0, 0},
    {"RightAlt", kVkMenu, KeyCode::RightAlt, 0, 0},
    // The rest of a 105-key keyboard: the Windows and menu keys, and the extra key
    // left of Z on ISO keyboards, which types what backslash does on a US layout.
    {"LeftWin", 0x5B, 0x11F, 0, 0}, {"RightWin", 0x5C, 0x127, 0, 0},
    {"Menu", 0x5D, 0x12F, 0, 0}, {"IsoBackslash", 0xE2, 0x61, '\\', '|'},
};

// Scan codes of the letters A to Z.
constexpr int kLetterCodes[26] = {0x1C, 0x32, 0x21, 0x23, 0x24, 0x2B, 0x34, 0x33, 0x43,
                                  0x3B, 0x42, 0x4B, 0x3A, 0x31, 0x44, 0x4D, 0x15, 0x2D,
                                  0x1B, 0x2C, 0x3C, 0x2A, 0x1D, 0x22, 0x35, 0x1A};

bool IsKeypadDigitOrDot(int keyCode) {
  switch (keyCode) {
    case KeyCode::Keypad0: case KeyCode::Keypad1: case KeyCode::Keypad2: case KeyCode::Keypad3:
    case KeyCode::Keypad4: case KeyCode::Keypad5: case KeyCode::Keypad6: case KeyCode::Keypad7:
    case KeyCode::Keypad8: case KeyCode::Keypad9: case KeyCode::KeypadDot:
      return true;
    default:
      return false;
  }
}

// The control a character key makes with Ctrl on a US keyboard (-1: none): the
// ASCII controls of [ \ ] and, with Shift, of ^ _ @; Backspace gives DEL and Enter
// a line feed; Space, Tab and Esc stay what they are.
int CtrlCharacter(const KeyEntry& entry, bool shift) {
  switch (entry.plain) {
    case '[': return 27;
    case '\\': return 28;
    case ']': return 29;
    case 8: return 127;
    case 13: return 10;
    case ' ': case 9: case 27: return entry.plain;
    default: break;
  }
  if (!shift) return -1;
  switch (entry.shifted) {
    case '^': return 30;
    case '_': return 31;
    case '@': return 0;
    default: return -1;
  }
}

const KeyEntry* EntryForCode(int keyCode) {
  for (const KeyEntry& entry : kKeys) {
    if (entry.keyCode == keyCode) return &entry;
  }
  return nullptr;
}

int LetterIndex(int keyCode) {
  for (int i = 0; i < 26; ++i) {
    if (kLetterCodes[i] == keyCode) return i;
  }
  return -1;
}

}  // namespace

KeyDef KeyByName(std::string_view name) {
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
    const int index = std::tolower(static_cast<unsigned char>(name[0])) - 'a';
    return KeyDef{'A' + index, kLetterCodes[index]};
  }
  for (const KeyEntry& entry : kKeys) {
    if (name == entry.name) return KeyDef{entry.virtualKey, entry.keyCode};
  }
  return KeyDef{};
}

bool KeyForCharacter(char ch, KeyDef* key, bool* shift) {
  const unsigned char byte = static_cast<unsigned char>(ch);
  if (std::isalpha(byte)) {
    *key = KeyByName(std::string_view(&ch, 1));
    *shift = std::isupper(byte) != 0;
    return true;
  }
  // The main keyboard's keys only (the keypad's come after Esc in the table).
  for (const KeyEntry& entry : kKeys) {
    if (entry.keyCode == KeyCode::F1) break;
    if (entry.plain == ch || entry.shifted == ch) {
      *key = KeyDef{entry.virtualKey, entry.keyCode};
      *shift = entry.plain != ch;
      return true;
    }
  }
  return false;
}

int CharacterForKey(const KeyDef& key, bool shift, bool ctrl, bool capsLock, bool numLock) {
  if (const int latin1 = Latin1LetterOfKey(key.virtualKey)) {
    if (ctrl) return -1;
    return shift != capsLock ? Latin1Capital(latin1) : latin1;
  }
  const int letter = LetterIndex(key.keyCode);
  if (letter >= 0) {
    if (ctrl) return letter + 1;
    return (shift != capsLock ? 'A' : 'a') + letter;
  }
  const KeyEntry* entry = EntryForCode(key.keyCode);
  if (entry == nullptr || entry->plain == 0) return -1;
  if (IsKeypadDigitOrDot(key.keyCode)) return numLock && !ctrl ? entry->plain : -1;
  if (ctrl) return CtrlCharacter(*entry, shift);
  return shift && entry->shifted != 0 ? entry->shifted : entry->plain;
}

}  // namespace pxterm
