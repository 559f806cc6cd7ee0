// Scroll painting and fast blank: called by the emulator while it scrolls a region
// or erases many rows, they move or blank the pixels at once so the moved rows need
// no repaint. Every band is held to the rows concerned and to the session's area.
// A session off the panel, or in jump scroll, is redrawn whole at the next repaint
// instead.
#include "display/Display.h"

namespace pxterm {

namespace {

int Max(int a, int b) { return a > b ? a : b; }
int Min(int a, int b) { return a < b ? a : b; }

}  // namespace

// Paints one cell of the current page, when it is inside the view, at its place in
// the session's area.
void Display::PaintStoredCell(Session& s, int sessionIndex, int pageRow, int column, bool asCursor) {
  const int cols = s.Cols() > kUsedColumns ? kUsedColumns : s.Cols();
  if (pageRow < viewTop[sessionIndex] ||
      pageRow >= viewTop[sessionIndex] + areaRows[sessionIndex] || pageRow >= kPageLines ||
      column < 0 || column >= cols) {
    return;
  }
  const int page = s.Cursor().page < 0 || s.Cursor().page >= kPageCount ? 0 : s.Cursor().page;
  const int line = page * kPageLines + pageRow;
  const int x0 = originX + column * cellWidth;
  const int y0 = originY + (areaTop[sessionIndex] + pageRow - viewTop[sessionIndex]) * cellHeight;
  PaintCellAs(s, x0, y0, x0 + cellWidth, y0 + cellHeight, line, column, cellHeight, cellWidth,
              GlyphStyleOf(s.CellAt(line, column).attributes), asCursor);
}

bool Display::ScrollPaint(int sessionIndex, int n, int firstRow, int lastRow) {
  const int index = sessionIndex == 1 ? 1 : 0;
  Session& s = *sessions_[index];
  const bool allPainted = index == ActiveIndex() || !BothSessionsShown();
  if (!OnPanel(index) || jumpScroll[index]) {
    s.redrawAll = 1;
    return allPainted;
  }
  // A full repaint already due paints every row; moving pixels now would only
  // show the old page for a moment (and the render below would cancel the request).
  if (n == 0 || s.redrawAll) return allPainted;
  RenderSession(index);
  if (presentHook) presentHook();
  clock_.Sleep(2);

  const int viewFirst = viewTop[index];
  const int viewLast = viewTop[index] + areaRows[index] - 1;
  const int shift = n > 0 ? n : -n;
  // The band whose pixels move, in page rows, held to the view.
  const int bandFirst = Max(firstRow, viewFirst);
  const int bandLast = Min(n > 0 ? lastRow : lastRow + 1, viewLast);
  if (bandFirst > bandLast) return allPainted;
  const int uncoveredFirst = n > 0 ? Max(bandLast - shift + 1, bandFirst) : bandFirst;
  const int uncoveredLast = n > 0 ? bandLast : Min(bandFirst + shift - 1, bandLast);

  const int screenTop = areaTop[index] - viewTop[index];
  const Rect band{originX, originY + (screenTop + bandFirst) * cellHeight, originX + clientWidth,
                  originY + (screenTop + bandLast + 1) * cellHeight};
  PaintStoredCell(s, index, paintedCursor[index].row, paintedCursor[index].col, false);
  window.ScrollBand(band, -n * cellHeight);
  PaintStoredCell(s, index, s.Cursor().row, s.Cursor().col, true);
  FillRows(screenTop + uncoveredFirst, screenTop + uncoveredLast, SchemeColours(index).bg);

  const bool cutBelow = n > 0 && lastRow > bandLast;
  const bool cutAbove = n < 0 && firstRow < bandFirst;
  if (cutBelow) {
    const int page = s.Cursor().page < 0 || s.Cursor().page >= kPageCount ? 0 : s.Cursor().page;
    for (int row = Max(bandLast - n, 0); row <= Min(lastRow - n, kPageLines - 1); ++row) {
      s.MarkLine(page * kPageLines + row, kMarkChanged);
    }
  }
  // The filled rows must show what scrolls in from outside the view; the emulator
  // marks moved rows painted, so the next render paints these rows regardless.
  if (cutBelow || cutAbove) forcedRows_[index] = RowRange{uncoveredFirst, uncoveredLast};
  return allPainted;
}

void Display::FastBlank(int sessionIndex, int firstRow, int rowCount) {
  const int index = sessionIndex == 1 ? 1 : 0;
  Session& s = *sessions_[index];
  if (!OnPanel(index) || jumpScroll[index]) {
    s.redrawAll = 1;
    return;
  }
  if (rowCount <= 0) return;
  const int first = Max(firstRow, viewTop[index]);
  const int last =
      Min(Min(firstRow + rowCount - 1, viewTop[index] + areaRows[index] - 1), kPageLines - 1);
  if (first > last || first < 0) return;
  const int screenTop = areaTop[index] - viewTop[index];
  FillRows(screenTop + first, screenTop + last, SchemeColours(index).bg);
  const int page = s.Cursor().page < 0 || s.Cursor().page >= kPageCount ? 0 : s.Cursor().page;
  for (int row = first; row <= last; ++row) {
    for (int c = 0; c < kStoreColumns; ++c) s.SetMark(page * kPageLines + row, c, kMarkPainted);
  }
}

}  // namespace pxterm
