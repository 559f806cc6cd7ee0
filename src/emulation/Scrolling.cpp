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
  if (cols_ <= 0) return;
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
  const int top = margins_.top[cursor_.page];
  const int bottom = margins_.bottom[cursor_.page];
  const bool allPainted = callouts_->ScrollPaint(index_, 1, top, bottom);
  RotateRows(top, bottom, 1);
  MarkMovedRows(top, bottom - 1, allPainted, kSplitVisibleRows - 2);
  if (ParamValue(Param::ScrollPacing) != 0) stop_ = StopReason::PacedScroll;
  ClearLine(PageLine(bottom), 0, cols_ - 1);
  MarkRowPainted(bottom);
}

// Reverse scrolling is left to the cell marks: the moved rows are repainted.
void Session::ScrollRegionDown() {
  const int top = margins_.top[cursor_.page];
  const int bottom = margins_.bottom[cursor_.page];
  RotateRows(top, bottom, -1);
  MarkRows(top + 1, bottom, kMarkChanged);
  ClearLine(PageLine(top), 0, cols_ - 1);
}

void Session::Index(bool scroll) {
  if (cursor_.statusLineActive) return;
  const int bottom = margins_.bottom[cursor_.page];
  if (cursor_.row > bottom) {
    if (cursor_.row < rows_ - 1) ++cursor_.row;
    return;
  }
  if (cursor_.row < bottom) {
    ++cursor_.row;
    return;
  }
  if (!scroll) return;
  if (ParamValue(Param::PageMode) == 1) {
    cursor_.page = cursor_.page >= kPageCount - 1 ? 0 : cursor_.page + 1;
    redrawAll = 1;
    cursor_.row = margins_.top[cursor_.page];
  } else if (ParamValue(Param::ScrollAtMargin) == 1) {
    ScrollRegionUp();
  } else {
    cursor_.row = margins_.top[cursor_.page];
  }
}

void Session::ReverseIndex(bool scroll) {
  if (cursor_.statusLineActive) return;
  const int top = margins_.top[cursor_.page];
  if (cursor_.row < top) {
    if (cursor_.row > 0) --cursor_.row;
    return;
  }
  if (cursor_.row > top) {
    --cursor_.row;
    return;
  }
  if (!scroll) return;
  if (ParamValue(Param::PageMode) == 1) {
    if (cursor_.page > 0) {
      --cursor_.page;
      redrawAll = 1;
      cursor_.row = margins_.bottom[cursor_.page];
    }
  } else if (ParamValue(Param::ScrollAtMargin) == 1) {
    ScrollRegionDown();
  } else if (cursor_.row > 0) {
    --cursor_.row;
  }
}

void Session::InsertChars(int n) {
  if (cols_ <= 0) return;
  const int line = ActiveLine();
  const int count = Clamp(n, 1, cols_ - cursor_.col);
  CopyCells(line, cursor_.col, cursor_.col + count, cols_ - cursor_.col - count);
  ClearLine(line, cursor_.col, cursor_.col + count - 1);
}

void Session::DeleteChars(int n) {
  if (cols_ <= 0) return;
  const int line = ActiveLine();
  const int count = Clamp(n, 1, cols_ - cursor_.col);
  CopyCells(line, cursor_.col + count, cursor_.col, cols_ - cursor_.col - count);
  ClearLine(line, cols_ - count, cols_ - 1);
}

void Session::InsertLines(int n) {
  const int top = margins_.top[cursor_.page];
  const int bottom = margins_.bottom[cursor_.page];
  if (cursor_.statusLineActive || cursor_.row < top || cursor_.row > bottom) return;
  // The display is told how far rows really move, never more than the region
  // below the cursor, so its band cannot reach past the bottom margin.
  const int count = Clamp(n, 1, bottom - cursor_.row + 1);
  callouts_->ScrollPaint(index_, -count, cursor_.row, bottom - 1);
  RotateRows(cursor_.row, bottom, -count);
  MarkRows(cursor_.row + count, bottom, kMarkPainted);
  for (int row = cursor_.row; row <= cursor_.row + count - 1; ++row) {
    ClearLine(PageLine(row), 0, cols_ - 1);
    MarkRowPainted(row);
  }
}

void Session::DeleteLines(int n) {
  const int top = margins_.top[cursor_.page];
  const int bottom = margins_.bottom[cursor_.page];
  if (cursor_.statusLineActive || cursor_.row < top || cursor_.row > bottom) return;
  const int count = Clamp(n, 1, bottom - cursor_.row + 1);
  const bool allPainted = callouts_->ScrollPaint(index_, count, cursor_.row, bottom);
  RotateRows(cursor_.row, bottom, count);
  MarkMovedRows(cursor_.row, bottom - count, allPainted, kSplitVisibleRows - 1 - count);
  for (int row = bottom - count + 1; row <= bottom; ++row) {
    ClearLine(PageLine(row), 0, cols_ - 1);
    MarkRowPainted(row);
  }
}

// DECSTBM. A value of 0 reads as its default (top 1, bottom the last row), the
// bottom is held to the page, and a request whose top is not above its bottom
// is ignored. The cursor goes to the home position, inside the new region in
// origin mode.
void Session::SetMargins(int top, int bottom) {
  const int newTop = top < 1 ? 0 : top - 1;
  const int newBottom = (bottom < 1 || bottom > rows_) ? rows_ - 1 : bottom - 1;
  if (newTop >= newBottom) return;
  margins_.top[cursor_.page] = newTop;
  margins_.bottom[cursor_.page] = newBottom;
  cursor_.col = 0;
  cursor_.row = modes_.originMode ? newTop : 0;
}

void Session::MovePage(int delta) {
  if (!IsBound()) return;
  if (ParamValue(Param::PageMode) == 1) {
    // Delta may be up to 9999 either way; hold the sum without overflow.
    const long long target = static_cast<long long>(cursor_.page) + delta;
    cursor_.page =
        target < 0 ? 0 : (target > kPageCount - 1 ? kPageCount - 1 : static_cast<int>(target));
  }
  redrawAll = 1;
}

void Session::ShowPage(int number) {
  cursor_.page = Clamp(number, 0, kPageCount - 1);
  redrawAll = 1;
}

void Session::PagePositionAbsolute(int n) {
  cursor_.page = Clamp(n, 1, kPageCount) - 1;
  redrawAll = 1;
}

void Session::PagePositionRelative(int n) {
  cursor_.page = Clamp(cursor_.page + Clamp(n, 0, kPageCount), 0, kPageCount - 1);
  redrawAll = 1;
}

void Session::PagePositionBackward(int n) {
  cursor_.page = Clamp(cursor_.page - Clamp(n, 0, kPageCount), 0, kPageCount - 1);
  redrawAll = 1;
}

void Session::SelectActiveStatusDisplay(int n) { cursor_.statusLineActive = n == 1 ? 1 : 0; }

void Session::SelectStatusDisplayType(int n) {
  SetParamValue(Param::StatusLineType, n >= 0 && n <= 3 ? n : 0);
  redrawAll = 1;
}

}  // namespace pxterm
