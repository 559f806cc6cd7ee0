// The one narrow interface through which a session reaches the rest of the
// terminal: the host port, the transmit log, the printer, the display's scroll
// painter and fast blank, the bell, and the host's reset of the terminal. The application
// implements it with the real subsystems; tests and the replay tool use RecordingCallouts.
#pragma once

namespace pxterm {

class SessionCallouts {
 public:
  virtual ~SessionCallouts() = default;

  // Writes bytes to the session's host port in one write.
  virtual void WriteToPort(int sessionIndex, const char* bytes, int length) = 0;

  // Appends bytes sent to the host to the session's transmit log.
  virtual void LogTransmitted(int sessionIndex, const char* bytes, int length) = 0;

  // Prints storage lines firstLine..lastLine (page x 52 + row, 260 = status line).
  virtual void PrintRows(int sessionIndex, int firstLine, int lastLine) = 0;

  // Moves the pixels of page rows firstRow..lastRow by count rows (up when
  // count > 0, down when count < 0) before the cell store changes. Returns
  // false when the session is shown beside the active session in a split
  // screen: rows scrolled up from page row 22 or below must then stay marked
  // changed, because the painter could not move them. True otherwise.
  virtual bool ScrollPaint(int sessionIndex, int count, int firstRow, int lastRow) = 0;

  // Paints page rows firstRow..firstRow + rowCount - 1 blank at once and marks
  // them painted.
  virtual void FastBlank(int sessionIndex, int firstRow, int rowCount) = 0;

  // Sounds the bell once.
  virtual void RingBell(int sessionIndex) = 0;

  // A host asked for a reset (RIS): at its next tick the terminal reloads its
  // settings and initialises and resets both sessions.
  virtual void ResetTerminal(int sessionIndex) = 0;

  // The session was reset: the display shows its page from the first row again.
  virtual void ResetView(int sessionIndex) = 0;

  // Whether the printer can take data now (the printer status report needs it).
  virtual bool PrinterReady(int sessionIndex) = 0;
};

}  // namespace pxterm
