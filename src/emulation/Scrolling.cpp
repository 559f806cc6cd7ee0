// Line movement and editing: index and reverse index with their scrolling and
// page-turning behaviour, insert and delete of characters and lines, the
// scrolling margins, the page functions and the choice of the status line.
// Scrolls ask the display to move the pixels first, then mark the moved rows.
#include "emulation/Session.h"

namespace pxterm {

namespace {

// In a split screen the session beside the active one shows 22 rows; rows that
// come up from below them were not moved on screen and must be repainted.
constexpr int kSplitVisibleRows = 22;

}  // namespace

void Session::MarkRowPainted(int row) { MarkLine(PageLine(row), kMarkPainted); }

// Rows firstRow..lastRow of the current page take the cells of the rows n below
// them (n > 0) or above them (n < 0); the rows that come in hold stale cells until
// the caller clears them. Only rows inside the page move.
void Session::RotateRows(int firstRow, int lastRow, int n) {
  const int first = Clamp(firstRow, 0, kPageLines - 1);
  const int last = Clamp(lastRow, first, kPageLines - 1);
  store_.RotateLines(PageLine(first), PageLine(last), n);
}

void Session::MarkRows(int firstRow, int lastRow, std::uint8_t mark) {
  if (cols <= 0) return;
  const int first = Clamp(firstRow, 0, kPageLines);
  const int last = Clamp(lastRow, -1, kPageLines - 1);
  for (int row = first; row <= last; ++row) store_.MarkUsedColumns(PageLine(row), mark);
}

// Rows at or above lastShown are painted in a split screen too; below it they were
// not on screen to move.
void Session::MarkMovedRows(int firstRow, int lastRow, bool allPainted, int lastShown) {
  const int lastPainted = allPainted || lastRow < lastShown ? lastRow : lastShown;
  MarkRows(firstRow, lastPainted, kMarkPainted);
  MarkRows(firstRow > lastPainted ? firstRow : lastPainted + 1, lastRow, kMarkChanged);
}

// The rows of the region turn up by one and the row that comes in at the bottom is
// cleared; then the rows whose pixels the display moved are marked painted.
void Session::ScrollRegionUp() {
  const int top = topMargin[page];
  const int bottom = bottomMargin[page];
  const bool allPainted = callouts->ScrollPaint(sessionIndex, 1, top, bottom);
  RotateRows(top, bottom, 1);
  MarkMovedRows(top, bottom - 1, allPainted, kSplitVisibleRows - 2);
  if (ParamValue(Param::ScrollPacing) != 0) stop_ = StopReason::PacedScroll;
  ClearLine(PageLine(bottom), 0, cols - 1);
  MarkRowPainted(bottom);
}

// Reverse scrolling is left to the cell marks: the moved rows are repainted.
void Session::ScrollRegionDown() {
  const int top = topMargin[page];
  const int bottom = bottomMargin[page];
  RotateRows(top, bottom, -1);
  MarkRows(top + 1, bottom, kMarkChanged);
  ClearLine(PageLine(top), 0, cols - 1);
}

void Session::Index(bool scroll) {
  if (statusLineActive) return;
  const int bottom = bottomMargin[page];
  if (cursorRow > bottom) {
    if (cursorRow < rows - 1) ++cursorRow;
    return;
  }
  if (cursorRow < bottom) {
    ++cursorRow;
    return;
  }
  if (!scroll) return;
  if (ParamValue(Param::PageMode) == 1) {
    page = page >= kPageCount - 1 ? 0 : page + 1;
    redrawAll = 1;
    cursorRow = topMargin[page];
  } else if (ParamValue(Param::ScrollAtMargin) == 1) {
    ScrollRegionUp();
  } else {
    cursorRow = topMargin[page];
  }
}

void Session::ReverseIndex(bool scroll) {
  if (statusLineActive) return;
  const int top = topMargin[page];
  if (cursorRow < top) {
    if (cursorRow > 0) --cursorRow;
    return;
  }
  if (cursorRow > top) {
    --cursorRow;
    return;
  }
  if (!scroll) return;
  if (ParamValue(Param::PageMode) == 1) {
    if (page > 0) {
      --page;
      redrawAll = 1;
      cursorRow = bottomMargin[page];
    }
  } else if (ParamValue(Param::ScrollAtMargin) == 1) {
    ScrollRegionDown();
  } else if (cursorRow > 0) {
    --cursorRow;
  }
}

void Session::InsertChars(int n) {
  if (cols <= 0) return;
  const int line = ActiveLine();
  const int count = Clamp(n, 1, cols - cursorCol);
  CopyCells(line, cursorCol, cursorCol + count, cols - cursorCol - count);
  ClearLine(line, cursorCol, cursorCol + count - 1);
}

void Session::DeleteChars(int n) {
  if (cols <= 0) return;
  const int line = ActiveLine();
  const int count = Clamp(n, 1, cols - cursorCol);
  CopyCells(line, cursorCol + count, cursorCol, cols - cursorCol - count);
  ClearLine(line, cols - count, cols - 1);
}

void Session::InsertLines(int n) {
  const int top = topMargin[page];
  const int bottom = bottomMargin[page];
  if (statusLineActive || cursorRow < top || cursorRow > bottom) return;
  // The display is told how far rows really move, never more than the region
  // below the cursor, so its band cannot reach past the bottom margin.
  const int count = Clamp(n, 1, bottom - cursorRow + 1);
  callouts->ScrollPaint(sessionIndex, -count, cursorRow, bottom - 1);
  RotateRows(cursorRow, bottom, -count);
  MarkRows(cursorRow + count, bottom, kMarkPainted);
  for (int row = cursorRow; row <= cursorRow + count - 1; ++row) {
    ClearLine(PageLine(row), 0, cols - 1);
    MarkRowPainted(row);
  }
}

void Session::DeleteLines(int n) {
  const int top = topMargin[page];
  const int bottom = bottomMargin[page];
  if (statusLineActive || cursorRow < top || cursorRow > bottom) return;
  const int count = Clamp(n, 1, bottom - cursorRow + 1);
  const bool allPainted = callouts->ScrollPaint(sessionIndex, count, cursorRow, bottom);
  RotateRows(cursorRow, bottom, count);
  MarkMovedRows(cursorRow, bottom - count, allPainted, kSplitVisibleRows - 1 - count);
  for (int row = bottom - count + 1; row <= bottom; ++row) {
    ClearLine(PageLine(row), 0, cols - 1);
    MarkRowPainted(row);
  }
}

// DECSTBM. A value of 0 reads as its default (top 1, bottom the last row), the
// bottom is held to the page, and a request whose top is not above its bottom
// is ignored. The cursor goes to the home position, inside the new region in
// origin mode.
void Session::SetMargins(int top, int bottom) {
  const int newTop = top < 1 ? 0 : top - 1;
  const int newBottom = (bottom < 1 || bottom > rows) ? rows - 1 : bottom - 1;
  if (newTop >= newBottom) return;
  topMargin[page] = newTop;
  bottomMargin[page] = newBottom;
  cursorCol = 0;
  cursorRow = originMode ? newTop : 0;
}

void Session::MovePage(int delta) {
  if (!IsBound()) return;
  if (ParamValue(Param::PageMode) == 1) {
    // Delta may be up to 9999 either way; hold the sum without overflow.
    const long long target = static_cast<long long>(page) + delta;
    page = target < 0 ? 0 : (target > kPageCount - 1 ? kPageCount - 1 : static_cast<int>(target));
  }
  redrawAll = 1;
}

void Session::ShowPage(int number) {
  page = Clamp(number, 0, kPageCount - 1);
  redrawAll = 1;
}

void Session::PagePositionAbsolute(int n) {
  page = Clamp(n, 1, kPageCount) - 1;
  redrawAll = 1;
}

void Session::PagePositionRelative(int n) {
  page = Clamp(page + Clamp(n, 0, kPageCount), 0, kPageCount - 1);
  redrawAll = 1;
}

void Session::PagePositionBackward(int n) {
  page = Clamp(page - Clamp(n, 0, kPageCount), 0, kPageCount - 1);
  redrawAll = 1;
}

void Session::SelectActiveStatusDisplay(int n) { statusLineActive = n == 1 ? 1 : 0; }

void Session::SelectStatusDisplayType(int n) {
  SetParamValue(Param::StatusLineType, n >= 0 && n <= 3 ? n : 0);
  redrawAll = 1;
}

}  // namespace pxterm
