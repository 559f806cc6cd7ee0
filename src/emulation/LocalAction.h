// The local functions the keyboard asks a session for when it echoes typed keys
// itself: cursor movements of the editing keys and the keypad's own characters.
// The keypad table names one for every keypad key; the session carries out those
// marked below and takes the others (movements the host echoes) as nothing.
#pragma once

#include <cstdint>

namespace pxterm {

enum class LocalActionCode : std::uint8_t {
  None = 0,
  Insert = 1,           // keypad 0 / Ins: nothing
  End = 2,              // keypad 1 / End: nothing
  LineDown = 3,         // keypad 2 / Down: index, scrolling at the bottom margin
  PageDown = 4,         // keypad 3 / PgDn: nothing
  CursorLeft = 5,       // keypad 4 / Left and Backspace: one column left
  WriteFive = 6,        // keypad 5: writes '5'
  CursorRight = 7,      // keypad 6 / Right: nothing
  CursorHome = 8,       // keypad 7 / Home: row 0, column 0
  LineUp = 9,           // keypad 8 / Up: reverse index, scrolling at the top margin
  PageUp = 10,          // keypad 9 / PgUp: nothing
  CarriageReturn = 11,  // Return and Enter: column 0
  WritePlus = 12,       // writes '+'
  WriteMinus = 13,      // keypad -: writes '-'
  WriteStar = 14,       // keypad *: writes '*'
  WriteSlash = 15,      // writes '/'
  Delete = 16,          // keypad . / Del: nothing
};

}  // namespace pxterm
