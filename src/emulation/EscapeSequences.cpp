// What the escape sequences and the line controls do once recognised: saving and
// restoring the cursor, the screen alignment pattern, and line feed and carriage
// return with auto print. Character-set designation itself is in the parser.
#include "emulation/Session.h"

namespace pxterm {

// Saves the position and rendition; not the page, the protection, the
// character sets, the origin mode or the wrap state.
void Session::SaveCursor() {
  savedCursor_ = SavedCursor{cursor_.row, cursor_.col, rendition_};
  savedCursor_.rendition.protected_ = 0;
}

// The protection in force stays.
void Session::RestoreCursor() {
  // The page may have shrunk since the save.
  MoveCursorTo(savedCursor_.row, savedCursor_.col);
  const std::uint8_t protection = rendition_.protected_;
  rendition_ = savedCursor_.rendition;
  rendition_.protected_ = protection;
}

void Session::ScreenAlignment() {
  for (int row = 0; row < rows_; ++row) {
    const int line = PageLine(row);
    for (int column = 0; column < cols_; ++column) {
      ClearCell(line, column);
      CellAt(line, column).character = 'E';
    }
  }
}

void Session::LineFeed() {
  if (ParamValue(Param::PrinterMode) == kPrinterAutoPrint) {
    const int line = ActiveLine();
    callouts_->PrintRows(index_, line, line);  // auto print
  }
  Index(true);
  if (modes_.lineFeedNewLine) cursor_.col = 0;
}

void Session::CarriageReturn() {
  cursor_.col = 0;
  if (ParamValue(Param::AutoLineFeed) == 1) {
    if (ParamValue(Param::PrinterMode) == kPrinterAutoPrint) {
      const int line = ActiveLine();
      callouts_->PrintRows(index_, line, line);
    }
    Index(true);
  }
}

}  // namespace pxterm
