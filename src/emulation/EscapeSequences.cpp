// What the escape sequences and the line controls do once recognised: saving and
// restoring the cursor, the screen alignment pattern, and line feed and carriage
// return with auto print. Character-set designation itself is in the parser.
#include "emulation/Session.h"

namespace pxterm {

// Saves the position and rendition; not the page, the protection, the
// character sets, the origin mode or the wrap state.
void Session::SaveCursor() {
  savedCursor = SavedCursor{cursorRow, cursorCol, rendition};
  savedCursor.rendition.protected_ = 0;
}

// The protection in force stays.
void Session::RestoreCursor() {
  // The page may have shrunk since the save.
  MoveCursorTo(savedCursor.row, savedCursor.col);
  const std::uint8_t protection = rendition.protected_;
  rendition = savedCursor.rendition;
  rendition.protected_ = protection;
}

void Session::ScreenAlignment() {
  for (int row = 0; row < rows; ++row) {
    const int line = PageLine(row);
    for (int column = 0; column < cols; ++column) {
      ClearCell(line, column);
      cellChar[CellIndex(line, column)] = 'E';
    }
  }
}

void Session::LineFeed() {
  if (ParamValue(Param::PrinterMode) == kPrinterAutoPrint) {
    const int line = ActiveLine();
    callouts->PrintRows(sessionIndex, line, line);  // auto print
  }
  Index(true);
  if (lineFeedNewLine) cursorCol = 0;
}

void Session::CarriageReturn() {
  cursorCol = 0;
  if (ParamValue(Param::AutoLineFeed) == 1) {
    if (ParamValue(Param::PrinterMode) == kPrinterAutoPrint) {
      const int line = ActiveLine();
      callouts->PrintRows(sessionIndex, line, line);
    }
    Index(true);
  }
}

}  // namespace pxterm
