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

// Letters come first and are found by their own rule below the table.
constexpr KeyEntry kKeys[] = {
    {"1", 0x31, 0x16, '1', '!'}, {"2", 0x32, 0x1E, '2', '@'}, {"3", 0x33, 0x26, '3', '#'},
    {"4", 0x34, 0x25, '4', '$'}, {"5", 0x35, 0x2E, '5', '%'}, {"6", 0x36, 0x36, '6', '^'},
    {"7", 0x37, 0x3D, '7', '&'}, {"8", 0x38, 0x3E, '8', '*'}, {"9", 0x39, 0x46, '9', '('},
    {"0", 0x30, 0x45, '0', ')'}, {"`", 0xC0, 0x0E, '`', '~'}, {"-", 0xBD, 0x4E, '-', '_'},
    {"=", 0xBB, 0x55, '=', '+'}, {"[", 0xDB, 0x54, '[', '{'}, {"]", 0xDD, 0x5B, ']', '}'},
    {"\\", 0xDC, 0x5D, '\\', '|'}, {";", 0xBA, 0x4C, ';', ':'}, {"'", 0xDE, 0x52, '\'', '"'},
    {",", 0xBC, 0x41, ',', '<'}, {".", 0xBE, 0x49, '.', '>'}, {"/", 0xBF, 0x4A, '/', '?'},
    {"Space", kVkSpace, 0x29, ' ', ' '}, {"Return", kVkReturn, 0x5A, 13, 13},
    {"Backspace", kVkBack, 0x66, 8, 8}, {"Tab", kVkTab, 0x0D, 9, 9},
    {"Esc", kVkEscape, 0x76, 27, 27},
    {"F1", kVkF1 + 0, 0x05, 0, 0}, {"F2", kVkF1 + 1, 0x06, 0, 0}, {"F3", kVkF1 + 2, 0x04, 0, 0},
    {"F4", kVkF1 + 3, 0x0C, 0, 0}, {"F5", kVkF1 + 4, 0x03, 0, 0}, {"F6", kVkF1 + 5, 0x0B, 0, 0},
    {"F7", kVkF1 + 6, 0x83, 0, 0}, {"F8", kVkF1 + 7, 0x0A, 0, 0}, {"F9", kVkF1 + 8, 0x01, 0, 0},
    {"F10", kVkF1 + 9, 0x09, 0, 0}, {"F11", kVkF1 + 10, 0x78, 0, 0},
    {"F12", kVkF1 + 11, 0x07, 0, 0},
    {"Up", kVkUp, 0x175, 0, 0}, {"Down", kVkDown, 0x172, 0, 0}, {"Left", kVkLeft, 0x16B, 0, 0},
    {"Right", kVkRight, 0x174, 0, 0}, {"Home", kVkHome, 0x16C, 0, 0},
    {"End", kVkEnd, 0x169, 0, 0}, {"Insert", kVkInsert, 0x170, 0, 0},
    {"Delete", kVkDelete, 0x171, 0, 0}, {"PgUp", kVkPrior, 0x17D, 0, 0},
    {"PgDn", kVkNext, 0x17A, 0, 0},
    {"KP0", kVkNumpad0 + 0, 0x70, '0', 0}, {"KP1", kVkNumpad0 + 1, 0x69, '1', 0},
    {"KP2", kVkNumpad0 + 2, 0x72, '2', 0}, {"KP3", kVkNumpad0 + 3, 0x7A, '3', 0},
    {"KP4", kVkNumpad0 + 4, 0x6B, '4', 0}, {"KP5", kVkNumpad0 + 5, 0x73, '5', 0},
    {"KP6", kVkNumpad0 + 6, 0x74, '6', 0}, {"KP7", kVkNumpad0 + 7, 0x6C, '7', 0},
    {"KP8", kVkNumpad0 + 8, 0x75, '8', 0}, {"KP9", kVkNumpad0 + 9, 0x7D, '9', 0},
    {"KPDot", kVkDecimal, 0x71, '.', 0}, {"KPPlus", kVkAdd, 0x79, '+', '+'},
    {"KPMinus", kVkSubtract, 0x7B, '-', '-'}, {"KPStar", kVkMultiply, 0x7C, '*', '*'},
    {"KPSlash", kVkDivide, 0x14A, '/', '/'}, {"KPEnter", kVkReturn, 0x15A, 13, 13},
    {"Pause", kVkPause, 0x17E, 0, 0}, {"ScrollLock", kVkScroll, 0x7E, 0, 0},
    {"PrtSc", kVkSnapshot, 0x17C, 0, 0}, {"CapsLock", kVkCapital, 0x58, 0, 0},
    {"NumLock", kVkNumLock, 0x77, 0, 0}, {"LeftShift", kVkShift, 0x12, 0, 0},
    {"RightShift", kVkShift, 0x59, 0, 0}, {"LeftCtrl", kVkControl, 0x14, 0, 0},
    {"RightCtrl", kVkControl, 0x114, 0, 0}, {"LeftAlt", kVkMenu, 0x11, 0, 0},
    {"RightAlt", kVkMenu, 0x111, 0, 0},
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
    case 0x70: case 0x69: case 0x72: case 0x7A: case 0x6B:
    case 0x73: case 0x74: case 0x6C: case 0x75: case 0x7D: case 0x71:
      return true;
    default:
      return false;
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
    if (entry.keyCode == 0x05) break;
    if (entry.plain == ch || entry.shifted == ch) {
      *key = KeyDef{entry.virtualKey, entry.keyCode};
      *shift = entry.plain != ch;
      return true;
    }
  }
  return false;
}

int CharacterForKey(const KeyDef& key, bool shift, bool ctrl, bool capsLock, bool numLock) {
  const int letter = LetterIndex(key.keyCode);
  if (letter >= 0) {
    if (ctrl) return letter + 1;
    return (shift != capsLock ? 'A' : 'a') + letter;
  }
  const KeyEntry* entry = EntryForCode(key.keyCode);
  if (entry == nullptr || entry->plain == 0) return -1;
  if (IsKeypadDigitOrDot(key.keyCode)) return numLock && !ctrl ? entry->plain : -1;
  if (ctrl) {
    switch (key.keyCode) {
      case 0x54: return 27;                  // Ctrl+[
      case 0x5D: return 28;                  // Ctrl+backslash
      case 0x5B: return 29;                  // Ctrl+]
      case 0x36: return shift ? 30 : -1;     // Ctrl+^
      case 0x4E: return shift ? 31 : -1;     // Ctrl+_
      case 0x1E: return shift ? 0 : -1;      // Ctrl+@
      case 0x66: return 127;                 // Ctrl+Backspace
      case 0x5A: case 0x15A: return 10;      // Ctrl+Enter: line feed
      case 0x29: case 0x0D: case 0x76: return entry->plain;
      default: return -1;
    }
  }
  return shift && entry->shifted != 0 ? entry->shifted : entry->plain;
}

}  // namespace pxterm
