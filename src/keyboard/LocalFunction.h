// The local functions of the keyboard: keys that act on the terminal rather than
// send bytes to a host. Key translation names the function; the application
// carries it out on the active session, its host line and the screen.
#pragma once

#include <cstdint>

namespace pxterm {

enum class LocalFunction : std::uint8_t {
  HoldScreen,   // Scroll Lock: the active session's host held, or let go again
  SoftReset,    // Shift+Scroll Lock: DECSTR on the active session
  Setup,        // Ctrl+Scroll Lock: the setup dialog
  Answerback,   // Shift+Pause: the answerback message to the host
  Break,        // Ctrl+Pause: a break on the active session's line
  PrintScreen,  // Ctrl+Shift+keypad . (Del): the scrolling region or the rows in view
  ShowPage0,    // Ctrl+keypad 0 .. 3: that page of the active session on the screen
  ShowPage1,
  ShowPage2,
  ShowPage3,
  ToggleSession,     // Ctrl+keypad Enter: the keyboard and screen to the other session
  ToggleInsertMode,  // Ctrl+Insert
  NextPage,          // Ctrl+PgUp
  PreviousPage,      // Ctrl+PgDn
  ViewDown,          // Ctrl+Down: the view one row further down a page taller than its area
  ViewUp,            // Ctrl+Up
  TransmitKey,       // keypad Enter in block mode: the block, or the host asked for it
};

}  // namespace pxterm
