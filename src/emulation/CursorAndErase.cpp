// Cursor movement, positioning, erasing (normal and selective) and the current
// rendition (SGR, DECSCA). Counts arrive already read as at least 1 where 0
// means 1; every movement is held inside the page.
#include "emulation/Session.h"

namespace pxterm {

// Repeated index steps saturate at a margin or the page edge within one page
// height, so counts up to 9999 never loop longer than that.
void Session::CursorUp(int n) {
  const int steps = Clamp(n, 1, rows);
  for (int i = 0; i < steps; ++i) ReverseIndex(false);
}

void Session::CursorDown(int n) {
  const int steps = Clamp(n, 1, rows);
  for (int i = 0; i < steps; ++i) Index(false);
}

void Session::CursorForward(int n) {
  if (cursorCol >= cols - 1) return;
  cursorCol = Clamp(cursorCol + Clamp(n, 1, cols), 0, cols - 1);
}

void Session::CursorBackward(int n) {
  cursorCol = cursorCol > n ? cursorCol - n : 0;
}

void Session::CursorNextLine(int n) {
  CursorDown(n);
  cursorCol = 0;
}

void Session::CursorPrecedingLine(int n) {
  CursorUp(n);
  cursorCol = 0;
}

void Session::CursorColumn(int n) {
  if (n >= 1 && n <= cols) cursorCol = n - 1;
}

void Session::CursorHome() {
  cursorCol = 0;
  if (!statusLineActive) cursorRow = originMode ? topMargin[page] : 0;
}

namespace {

// The row rule of CUP: n counts from the top of the region (origin mode) or the
// page, and anything past the bottom lands on the bottom.
int PositionRow(int n, int top, int bottom) {
  if (n <= 0) return top;
  if (static_cast<long long>(n) + top - 1 <= bottom) return n + top - 1;
  return bottom;
}

}  // namespace

void Session::CursorPosition(int row) {
  if (statusLineActive) return;
  const int top = originMode ? topMargin[page] : 0;
  const int bottom = originMode ? bottomMargin[page] : rows - 1;
  cursorCol = 0;
  cursorRow = PositionRow(row, top, bottom);
}

// Also acts while the status line is active; the row then applies when the
// host returns to the page.
void Session::CursorPosition(int row, int column) {
  const int top = originMode ? topMargin[page] : 0;
  const int bottom = originMode ? bottomMargin[page] : rows - 1;
  cursorRow = PositionRow(row, top, bottom);
  const int m = Clamp(column, 0, cols);
  cursorCol = m > 0 ? m - 1 : 0;
}

void Session::LinePositionHome() {
  if (statusLineActive) return;
  cursorRow = originMode ? topMargin[page] : 0;
}

void Session::LinePosition(int n) {
  if (statusLineActive) return;
  if (originMode) {
    const int top = topMargin[page];
    cursorRow = Clamp(top + Clamp(n, 0, rows) - 1, top, bottomMargin[page]);
  } else {
    cursorRow = n <= 0 ? 0 : (n > rows ? rows - 1 : n - 1);
  }
}

void Session::EraseBelow() {
  if (statusLineActive) {
    ClearLine(kStatusLine, cursorCol, cols - 1);
    return;
  }
  ClearLine(ActiveLine(), cursorCol, cols - 1);
  ClearRows(cursorRow + 1, rows - 1);
}

void Session::EraseInDisplay(int firstDigit) {
  if (firstDigit == 0) {
    ClearLine(ActiveLine(), cursorCol, cols - 1);
    if (!statusLineActive && cursorRow < rows - 1) {
      ClearRows(cursorRow + 1, rows - 1);
      callouts->FastBlank(sessionIndex, cursorRow + 1, rows - cursorRow - 1);
    }
  } else if (firstDigit == 1) {
    ClearLine(ActiveLine(), 0, cursorCol - 1);
    if (!statusLineActive && cursorRow > 0) {
      ClearRows(0, cursorRow - 1);
      callouts->FastBlank(sessionIndex, 0, cursorRow);
    }
  } else {
    ClearRows(0, rows - 1);
    callouts->FastBlank(sessionIndex, 0, rows);
  }
  redrawAll = 1;
}

void Session::EraseInLine(int firstDigit) {
  const int line = ActiveLine();
  if (firstDigit == 0) ClearLine(line, cursorCol, cols - 1);
  else if (firstDigit == 1) ClearLine(line, 0, cursorCol - 1);
  else ClearLine(line, 0, cols - 1);
}

void Session::EraseCharacters(int n) {
  ClearLine(ActiveLine(), cursorCol, cursorCol + Clamp(n, 1, cols) - 1);
}

namespace {

struct ColumnRange {
  int first;
  int last;
};

}  // namespace

// Clears the unprotected cells of one line between two columns (inclusive).
static void ClearUnprotected(Session& s, int line, ColumnRange range) {
  const int first = range.first < 0 ? 0 : range.first;
  const int last = range.last > s.cols - 1 ? s.cols - 1 : range.last;
  for (int column = first; column <= last; ++column) {
    if (s.cellAttr[Session::CellIndex(line, column)].protected_ == 0) s.ClearCell(line, column);
  }
}

void Session::SelectiveEraseInDisplay(int n) {
  const int line = ActiveLine();
  switch (n) {
    case 0:
      ClearUnprotected(*this, line, {cursorCol, cols - 1});
      if (!statusLineActive)
        for (int row = cursorRow + 1; row < rows; ++row)
          ClearUnprotected(*this, PageLine(row), {0, cols - 1});
      break;
    case 1:
      ClearUnprotected(*this, line, {0, cursorCol - 1});
      if (!statusLineActive)
        for (int row = 0; row < cursorRow; ++row)
          ClearUnprotected(*this, PageLine(row), {0, cols - 1});
      break;
    case 2:
      if (statusLineActive) {
        ClearUnprotected(*this, kStatusLine, {0, cols - 1});
      } else {
        for (int row = 0; row < rows; ++row) ClearUnprotected(*this, PageLine(row), {0, cols - 1});
      }
      break;
    default: break;
  }
}

void Session::SelectiveEraseInLine(int n) {
  const int line = ActiveLine();
  switch (n) {
    case 0: ClearUnprotected(*this, line, {cursorCol, cols - 1}); break;
    case 1: ClearUnprotected(*this, line, {0, cursorCol - 1}); break;
    case 2: ClearUnprotected(*this, line, {0, cols - 1}); break;
    default: break;
  }
}

void Session::SelectGraphicRendition(int value) {
  switch (value) {
    case 0: {  // the protection stays
      const std::uint8_t protection = rendition.protected_;
      rendition = CellAttributes{};
      rendition.protected_ = protection;
      break;
    }
    case 1: rendition.bold = 1; break;
    case 4: rendition.underline = 1; break;
    case 5: rendition.blink = 1; break;
    case 7: rendition.reverse = 1; break;
    case 8: rendition.invisible = 1; break;
    case 22: rendition.bold = 0; break;
    case 24: rendition.underline = 0; break;
    case 25: rendition.blink = 0; break;
    case 27: rendition.reverse = 0; break;
    case 28: rendition.invisible = 0; break;
    default:
      if (value >= 30 && value <= 37) rendition.foreground = static_cast<std::uint8_t>(value);
      else if (value >= 40 && value <= 47) rendition.background = static_cast<std::uint8_t>(value);
      break;
  }
}

void Session::SelectCharacterAttribute(int n) { rendition.protected_ = n == 1 ? 1 : 0; }

}  // namespace pxterm
