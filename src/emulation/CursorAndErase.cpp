// Cursor movement, positioning, erasing (normal and selective) and the current
// rendition (SGR, DECSCA). Counts arrive already read as at least 1 where 0
// means 1; every movement is held inside the page.
#include "emulation/Session.h"

namespace pxterm {

// Repeated index steps saturate at a margin or the page edge within one page
// height, so counts up to 9999 never loop longer than that.
void Session::CursorUp(int n) {
  const int steps = Clamp(n, 1, rows_);
  for (int i = 0; i < steps; ++i) ReverseIndex(false);
}

void Session::CursorDown(int n) {
  const int steps = Clamp(n, 1, rows_);
  for (int i = 0; i < steps; ++i) Index(false);
}

// A cursor at or beyond the last column is left alone; the clamp below would pull one lying beyond
// it back to cols_ - 1. Clamping n first keeps the sum small for any count.
void Session::CursorForward(int n) {
  if (cursor_.col >= cols_ - 1) return;
  cursor_.col = Clamp(cursor_.col + Clamp(n, 1, cols_), 0, cols_ - 1);
}

void Session::CursorBackward(int n) { cursor_.col = cursor_.col > n ? cursor_.col - n : 0; }

// The row moves by CursorDown and stops where that stops; the column goes to 0 even when the row
// could not move.
void Session::CursorNextLine(int n) {
  CursorDown(n);
  cursor_.col = 0;
}

void Session::CursorPrecedingLine(int n) {
  CursorUp(n);
  cursor_.col = 0;
}

// An n outside 1..cols_ leaves the cursor where it is, unlike the column of CursorPosition, which
// is clamped: with 80 columns, 81 does nothing here.
void Session::CursorColumn(int n) {
  if (n >= 1 && n <= cols_) cursor_.col = n - 1;
}

void Session::CursorHome() {
  cursor_.col = 0;
  // While the status line is active only the column moves, so the page row is kept for the return.
  if (!cursor_.statusLineActive) cursor_.row = modes_.originMode ? margins_.top[cursor_.page] : 0;
}

namespace {

// The row rule of CUP: n counts from the top of the region (origin mode) or the
// page, and anything past the bottom lands on the bottom.
int PositionRow(int n, int top, int bottom) {
  if (n <= 0) return top;
  // Widened to long long so that a huge n cannot overflow the sum. With top 4 and bottom 9, n 1
  // gives row 4, n 6 gives row 9 and n 7 falls through to bottom.
  if (static_cast<long long>(n) + top - 1 <= bottom) return n + top - 1;
  return bottom;
}

}  // namespace

void Session::CursorPosition(int row) {
  if (cursor_.statusLineActive) return;
  const int top = modes_.originMode ? margins_.top[cursor_.page] : 0;
  const int bottom = modes_.originMode ? margins_.bottom[cursor_.page] : rows_ - 1;
  cursor_.col = 0;
  cursor_.row = PositionRow(row, top, bottom);
}

// Also acts while the status line is active; the row then applies when the
// host returns to the page.
void Session::CursorPosition(int row, int column) {
  const int top = modes_.originMode ? margins_.top[cursor_.page] : 0;
  const int bottom = modes_.originMode ? margins_.bottom[cursor_.page] : rows_ - 1;
  cursor_.row = PositionRow(row, top, bottom);
  // Columns count from 1, and 0 means the first as well: with 80 columns, 0 and 1 give column 0,
  // and 200 gives 79.
  const int m = Clamp(column, 0, cols_);
  cursor_.col = m > 0 ? m - 1 : 0;
}

void Session::LinePositionHome() {
  if (cursor_.statusLineActive) return;
  cursor_.row = modes_.originMode ? margins_.top[cursor_.page] : 0;
}

void Session::LinePosition(int n) {
  if (cursor_.statusLineActive) return;
  if (modes_.originMode) {
    const int top = margins_.top[cursor_.page];
    // The inner clamp bounds n before the addition; the outer one holds the row in the region.
    // With 24 rows, top 4 and bottom 9, n 0 gives 3 and is raised to 4, n 3 gives 6, and n 20
    // gives 23 and is lowered to 9.
    cursor_.row = Clamp(top + Clamp(n, 0, rows_) - 1, top, margins_.bottom[cursor_.page]);
  } else {
    cursor_.row = n <= 0 ? 0 : (n > rows_ ? rows_ - 1 : n - 1);
  }
}

// Reached by ED without a parameter. Unlike EraseInDisplay(0) it makes no FastBlank callout and
// leaves redrawAll alone.
void Session::EraseBelow() {
  if (cursor_.statusLineActive) {
    ClearLine(kStatusLine, cursor_.col, cols_ - 1);
    return;
  }
  ClearLine(ActiveLine(), cursor_.col, cols_ - 1);
  ClearRows(cursor_.row + 1, rows_ - 1);
}

// A digit other than 0 or 1 clears the whole page.
void Session::EraseInDisplay(int firstDigit) {
  if (firstDigit == 0) {
    ClearLine(ActiveLine(), cursor_.col, cols_ - 1);
    if (!cursor_.statusLineActive && cursor_.row < rows_ - 1) {
      ClearRows(cursor_.row + 1, rows_ - 1);
      // ClearRows takes an inclusive last row, FastBlank a number of rows: with 24 rows and the
      // cursor on row 10, rows 11..23 are cleared and 13 is passed here.
      callouts_->FastBlank(index_, cursor_.row + 1, rows_ - cursor_.row - 1);
    }
  } else if (firstDigit == 1) {
    ClearLine(ActiveLine(), 0, cursor_.col - 1);
    if (!cursor_.statusLineActive && cursor_.row > 0) {
      ClearRows(0, cursor_.row - 1);
      callouts_->FastBlank(index_, 0, cursor_.row);
    }
  } else {
    ClearRows(0, rows_ - 1);
    callouts_->FastBlank(index_, 0, rows_);
  }
  redrawAll = 1;
}

void Session::EraseInLine(int firstDigit) {
  const int line = ActiveLine();
  if (firstDigit == 0)
    ClearLine(line, cursor_.col, cols_ - 1);
  else if (firstDigit == 1)
    ClearLine(line, 0, cursor_.col - 1);
  else
    ClearLine(line, 0, cols_ - 1);
}

// The cursor stays put; from column 10 a count of 5 covers columns 10..14.
void Session::EraseCharacters(int n) {
  ClearLine(ActiveLine(), cursor_.col, cursor_.col + Clamp(n, 1, cols_) - 1);
}

namespace {

// Both ends are inclusive, so a last below first is an empty range.
struct ColumnRange {
  int first;
  int last;
};

}  // namespace

// Clears the unprotected cells of one line between two columns (inclusive).
static void ClearUnprotected(Session& s, int line, ColumnRange range) {
  // Callers pass cursor_.col - 1 unchecked; from column 0 that is -1, and the loop does not run.
  const int first = range.first < 0 ? 0 : range.first;
  const int last = range.last > s.Cols() - 1 ? s.Cols() - 1 : range.last;
  for (int column = first; column <= last; ++column) {
    if (s.CellAt(line, column).attributes.protected_ == 0) s.ClearCell(line, column);
  }
}

// Works cell by cell, because a row may keep protected cells. An n outside 0..2 erases nothing,
// whereas EraseInDisplay takes such a digit as the whole page.
void Session::SelectiveEraseInDisplay(int n) {
  const int line = ActiveLine();
  switch (n) {
    case 0:
      ClearUnprotected(*this, line, {cursor_.col, cols_ - 1});
      if (!cursor_.statusLineActive)
        for (int row = cursor_.row + 1; row < rows_; ++row)
          ClearUnprotected(*this, PageLine(row), {0, cols_ - 1});
      break;
    case 1:
      ClearUnprotected(*this, line, {0, cursor_.col - 1});
      if (!cursor_.statusLineActive)
        for (int row = 0; row < cursor_.row; ++row)
          ClearUnprotected(*this, PageLine(row), {0, cols_ - 1});
      break;
    case 2:
      if (cursor_.statusLineActive) {
        ClearUnprotected(*this, kStatusLine, {0, cols_ - 1});
      } else {
        for (int row = 0; row < rows_; ++row)
          ClearUnprotected(*this, PageLine(row), {0, cols_ - 1});
      }
      break;
    default: break;
  }
}

void Session::SelectiveEraseInLine(int n) {
  const int line = ActiveLine();
  switch (n) {
    case 0: ClearUnprotected(*this, line, {cursor_.col, cols_ - 1}); break;
    case 1: ClearUnprotected(*this, line, {0, cursor_.col - 1}); break;
    case 2: ClearUnprotected(*this, line, {0, cols_ - 1}); break;
    default: break;
  }
}

// Applies one value; SelectRenditionList calls it for each value in turn, so effects build up:
// 0;1;31 resets, then sets bold, then foreground 31. Values not handled here change nothing.
void Session::SelectGraphicRendition(int value) {
  switch (value) {
    case 0: {  // the protection stays
      // Saved first because the assignment below resets all eight fields, protection included.
      const std::uint8_t protection = rendition_.protected_;
      rendition_ = CellAttributes{};
      rendition_.protected_ = protection;
      break;
    }
    case 1: rendition_.bold = 1; break;
    case 4: rendition_.underline = 1; break;
    case 5: rendition_.blink = 1; break;
    case 7: rendition_.reverse = 1; break;
    case 8: rendition_.invisible = 1; break;
    case 22: rendition_.bold = 0; break;
    case 24: rendition_.underline = 0; break;
    case 25: rendition_.blink = 0; break;
    case 27: rendition_.reverse = 0; break;
    case 28: rendition_.invisible = 0; break;
    default:
      // The code itself is stored, not a colour index, so 0 stays free to mean that no colour was
      // set.
      if (value >= 30 && value <= 37)
        rendition_.foreground = static_cast<std::uint8_t>(value);
      else if (value >= 40 && value <= 47)
        rendition_.background = static_cast<std::uint8_t>(value);
      break;
  }
}

// Only 1 protects; any other value ends protection. Characters written afterwards carry the flag,
// which ClearUnprotected tests.
void Session::SelectCharacterAttribute(int n) { rendition_.protected_ = n == 1 ? 1 : 0; }

}  // namespace pxterm
