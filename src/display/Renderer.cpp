// The incremental screen renderer: paints the changed, cursor and blinking cells of
// a session's area by copying glyph images out of the atlases, draws line-drawing
// cells with one-pixel lines, and keeps the view on the cursor when a page is
// taller than the area.
#include <cstdlib>

#include "display/Display.h"

namespace pxterm {

namespace {

constexpr Colour kColours[kColourCount] = {
    Rgb(0, 0, 0),     Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
    Rgb(0, 0, 255),   Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255),
};

// The colour indexes a cell's codes select: foreground 30 … 37 (38 black) and
// background 40 … 47; any other code selects the session's default.
int CellForeground(const CellAttributes& a, int defaultIndex) {
  return a.foreground >= 30 && a.foreground <= 38 ? (a.foreground == 38 ? 0 : a.foreground - 30)
                                                  : defaultIndex;
}
int CellBackground(const CellAttributes& a, int defaultIndex) {
  return a.background >= 40 && a.background <= 47 ? a.background - 40 : defaultIndex;
}

}  // namespace

Colour ColourOf(int colourIndex) {
  return colourIndex >= 0 && colourIndex < kColourCount ? kColours[colourIndex] : kBlack;
}

void Display::BlinkWhenDue(Tick now) {
  if (!DeadlinePassed(now, blinkDue)) return;
  blinkPhase = 1 - blinkPhase;
  blinkDue = DeadlineAfter(now, kBlinkPeriodMs);
}

SchemeColourSet Display::SchemeColours(int sessionIndex) const {
  const int set = sessionIndex == 1 ? 1 : 0;
  if (ParameterValue(set, Param::ReverseScreen) == 1) return {kColours[0], kColours[7], 0, 7};
  return {kColours[7], kColours[0], 7, 0};
}

void Display::FillRows(int firstScreenRow, int lastScreenRow, Colour colour) {
  if (lastScreenRow < firstScreenRow) return;
  window.FillRect(originX, originY + firstScreenRow * cellHeight, originX + clientWidth,
                  originY + (lastScreenRow + 1) * cellHeight, colour);
}

// Moves the picture of the active session's area by n rows, in place (a copy
// through a surface of the window's size would show the same pixels and cost that
// surface's memory), and fills the rows it uncovers. A shift of the whole area or
// more only fills.
void Display::ScrollView(int n, int top, int last) {
  if (n == 0 || last < top) return;
  const Colour bg = SchemeColours(ActiveIndex()).bg;
  const int height = last - top + 1;
  const int shift = std::abs(n);
  if (shift >= height) {
    FillRows(top, last, bg);
    return;
  }
  const Rect area{originX, originY + top * cellHeight, originX + clientWidth,
                  originY + (last + 1) * cellHeight};
  window.ScrollBand(area, -n * cellHeight);
  if (n > 0) FillRows(last - shift + 1, last, bg);
  else FillRows(top, top + shift - 1, bg);
}

// Moves viewTop so that the cursor row is shown, shifting the pixels already on
// screen and marking the cells of the rows that come into view. The shift fills
// those rows with the default background, so only the cells that look like that
// fill (the ones a full redraw skips) stay unmarked: a blank in reverse video, in a
// background colour or underlined must be painted.
void Display::FollowCursor(Session& s, int sessionIndex) {
  const int rowsShown = areaRows[sessionIndex];
  const int oldTop = viewTop[sessionIndex];
  int newTop = oldTop;
  if (s.Cursor().row >= oldTop + rowsShown)
    newTop = s.Cursor().row - rowsShown + 1;
  else if (s.Cursor().row < oldTop)
    newTop = s.Cursor().row;
  if (newTop == oldTop || rowsShown <= 0) return;
  const int page = s.Cursor().page < 0 || s.Cursor().page >= kPageCount ? 0 : s.Cursor().page;
  const PagePosition painted = paintedCursor[sessionIndex];
  if (painted.row >= 0 && painted.row < kPageLines && painted.col >= 0 &&
      painted.col < kStoreColumns) {
    s.SetMark(page * kPageLines + painted.row, painted.col, kMarkChanged);
  }
  viewTop[sessionIndex] = newTop;
  ScrollView(newTop - oldTop, areaTop[sessionIndex], areaLast[sessionIndex]);
  const int uncovered = std::abs(newTop - oldTop) < rowsShown ? std::abs(newTop - oldTop) : rowsShown;
  const int firstRow = newTop > oldTop ? newTop + rowsShown - uncovered : newTop;
  const int cols = s.Cols() > kUsedColumns ? kUsedColumns : s.Cols();
  const int defaultBackground = SchemeColours(sessionIndex).bgi;
  for (int row = firstRow; row < firstRow + uncovered; ++row) {
    if (row < 0 || row >= kPageLines) continue;
    for (int c = 0; c < cols; ++c) {
      const int line = page * kPageLines + row;
      if (!SkipOnFullRedraw(s.CellAt(line, c), defaultBackground)) s.SetMark(line, c, kMarkChanged);
    }
  }
}

// The area's rows that show page rows (all of them unless the view reaches past
// the last stored row).
int Display::ShownRows(int sessionIndex) const {
  if (viewTop[sessionIndex] < 0 || viewTop[sessionIndex] >= kPageLines) return 0;
  const int rows = areaRows[sessionIndex];
  const int below = kPageLines - viewTop[sessionIndex];
  return rows < below ? (rows < 0 ? 0 : rows) : below;
}

void Display::ClearForFullRedraw(const Session& s, int sessionIndex, int shownRows) {
  Rect clear{0, 0, clientWidth, clientBottom};
  if (sessionIndex == 0 || !BothSessionsShown()) {
    statusRefresh[0] = statusRefresh[1] = 1;
  } else if (ParameterValue(0, Param::ReverseScreen) != ParameterValue(1, Param::ReverseScreen)) {
    clear.y0 = originY + areaTop[1] * cellHeight;
    statusRefresh[1] = 1;
  } else {
    return;
  }
  FillAroundPaintedCells(s, sessionIndex, shownRows, clear, SchemeColours(sessionIndex).bg);
}

// The background fill of a full redraw, leaving out the cells the redraw paints
// next: each of those is covered whole by its glyph copy or its line-drawing fill,
// so filling it first would only be overwritten. The picture is the same as one
// fill of clear; an atlas too small for its glyph grid could leave part of a
// cell uncopied, and then clear is filled whole.
void Display::FillAroundPaintedCells(const Session& s, int sessionIndex, int shownRows,
                                     const Rect& clear, Colour bg) {
  const int cols = s.Cols() > kUsedColumns ? kUsedColumns : s.Cols();
  const int top = originY + areaTop[sessionIndex] * cellHeight;
  const Rect area{originX, top, originX + cols * cellWidth, top + shownRows * cellHeight};
  if (area.Empty() || !AtlasesHoldWholeGrid()) {
    window.FillRect(clear, bg);
    return;
  }
  auto fillWithinClear = [&](int x0, int y0, int x1, int y1) {
    window.FillRect(IntersectionOf(Rect{x0, y0, x1, y1}, clear), bg);
  };
  fillWithinClear(clear.x0, clear.y0, clear.x1, area.y0);  // above the area
  fillWithinClear(clear.x0, area.y1, clear.x1, clear.y1);  // below
  fillWithinClear(clear.x0, area.y0, area.x0, area.y1);    // left of it
  fillWithinClear(area.x1, area.y0, clear.x1, area.y1);    // right of it
  const int defaultBackground = SchemeColours(sessionIndex).bgi;
  for (int d = 0; d < shownRows; ++d) {
    const int pageRow = viewTop[sessionIndex] + d;
    const int y0 = area.y0 + d * cellHeight;
    int blankFrom = 0;  // the first column of the blank cells not yet filled
    for (int c = 0; c <= cols; ++c) {
      if (c < cols && !PaintedOnFullRedraw(s, sessionIndex, pageRow, c, defaultBackground)) continue;
      if (c > blankFrom) {
        fillWithinClear(originX + blankFrom * cellWidth, y0, originX + c * cellWidth, y0 + cellHeight);
      }
      blankFrom = c + 1;
    }
  }
}

// Every glyph tile of every atlas lies inside its surface, so each glyph copy
// writes its whole cell.
bool Display::AtlasesHoldWholeGrid() const {
  for (const Surface& a : atlas) {
    if (a.Width() < kAtlasColumns * cellWidth || a.Height() < kAtlasRows * cellHeight) return false;
  }
  return true;
}

// A blank cell in the default background looks exactly like the fill of a full
// redraw, so painting it again is skipped. A blinking one does not in the reversed
// phase, and incremental repaints paint it that way: it is painted too.
bool Display::SkipOnFullRedraw(const Cell& cell, int defaultBackground) const {
  const CellAttributes& a = cell.attributes;
  return cell.character == ' ' &&
         (a.background == 0 || a.background - 40 == defaultBackground) && a.bold == 0 &&
         a.reverse == 0 && a.underline == 0 && a.blink == 0;
}

// A full redraw paints the cursor cells and every cell that the fill does not
// already show.
bool Display::PaintedOnFullRedraw(const Session& s, int sessionIndex, int pageRow, int column,
                                  int defaultBackground) const {
  const PagePosition painted = paintedCursor[sessionIndex];
  if (pageRow == s.Cursor().row && column == s.Cursor().col) return true;
  if (pageRow == painted.row && column == painted.col) return true;
  const int page = s.Cursor().page < 0 || s.Cursor().page >= kPageCount ? 0 : s.Cursor().page;
  return !SkipOnFullRedraw(s.CellAt(page * kPageLines + pageRow, column), defaultBackground);
}

void Display::RenderShownSessions() {
  fullRedraw = false;
  if (BothSessionsShown()) {
    if (sessions_[0]->redrawAll || sessions_[1]->redrawAll) fullRedraw = true;
    RenderSession(0);
    RenderSession(1);
  } else {
    const int active = ActiveIndex();
    if (sessions_[active]->redrawAll) fullRedraw = true;
    RenderSession(active);
  }
}

// A full redraw covers one repaint only: left set, the scroll painter's render at
// the next scroll would clear the whole client area again.
void Display::FinishRepaint() { fullRedraw = false; }

void Display::RenderSession(int sessionIndex) {
  const int index = sessionIndex == 1 ? 1 : 0;
  Session& s = *sessions_[index];
  ClampViewTop(s, index);
  if (index == ActiveIndex()) FollowCursor(s, index);
  const int shownRows = ShownRows(index);
  if (fullRedraw) ClearForFullRedraw(s, index, shownRows);
  const RowRange forced = forcedRows_[index];
  // In the blink phase of the last render a row with nothing marked and no cursor
  // would be painted as it stands (its blinking cells look as they did): it is
  // passed over without looking at its cells.
  const bool samePhase = blinkPhase == renderedBlinkPhase_[index];
  const int page = s.Cursor().page < 0 || s.Cursor().page >= kPageCount ? 0 : s.Cursor().page;
  for (int d = 0; d < shownRows; ++d) {
    const int pageRow = viewTop[index] + d;
    const bool forcedRow = pageRow >= forced.first && pageRow <= forced.last;
    if (!fullRedraw && !forcedRow && samePhase && pageRow != s.Cursor().row &&
        pageRow != paintedCursor[index].row && !s.LineChanged(page * kPageLines + pageRow)) {
      continue;
    }
    PaintRow(s, index, pageRow, originY + (areaTop[index] + d) * cellHeight, forcedRow);
  }
  forcedRows_[index] = RowRange{};
  renderedBlinkPhase_[index] = blinkPhase;
  paintedCursor[index] = PagePosition{s.Cursor().row, s.Cursor().col};
  s.redrawAll = 0;
}

// Paints the cells of one page row that need it: the cursor, the cell the cursor
// left, changed and blinking cells, a forced row, or on a full redraw every cell
// the fill does not show. The cursor cells and line-drawing cells are painted one
// by one; the others are gathered into runs of neighbours, each copied out of the
// atlases in one pass. Cells of one row never draw into each other, so the order
// in which they are painted does not change the picture.
void Display::PaintRow(Session& s, int sessionIndex, int pageRow, int y0, bool forcedRow) {
  const int page = s.Cursor().page < 0 || s.Cursor().page >= kPageCount ? 0 : s.Cursor().page;
  const int line = page * kPageLines + pageRow;
  const int cols = s.Cols() > kUsedColumns ? kUsedColumns : s.Cols();
  const SchemeColourSet scheme = SchemeColours(sessionIndex);
  const PagePosition painted = paintedCursor[sessionIndex];
  TileSource run[kUsedColumns];
  int runStart = 0;
  int runLength = 0;
  auto copyRun = [&] {
    CopyTileRun(window, originX + runStart * cellWidth, y0, cellWidth, cellHeight, run, runLength);
    runLength = 0;
  };
  for (int c = 0; c < cols; ++c) {
    const Cell& cell = s.CellAt(line, c);
    const bool cursorCell = pageRow == s.Cursor().row && c == s.Cursor().col;
    const bool paintedCell = pageRow == painted.row && c == painted.col;
    const bool paint = fullRedraw ? cursorCell || paintedCell || !SkipOnFullRedraw(cell, scheme.bgi)
                                  : cursorCell || paintedCell || forcedRow ||
                                        s.MarkAt(line, c) == kMarkChanged ||
                                        cell.attributes.blink == 1;
    if (!paint || cursorCell || paintedCell || IsLineDrawingCell(cell.set, cell.character)) {
      if (runLength > 0) copyRun();
      const int x0 = originX + c * cellWidth;
      if (paint) {
        PaintCell(s, x0, y0, x0 + cellWidth, y0 + cellHeight, line, c, cellHeight, cellWidth,
                  GlyphStyleOf(cell.attributes));
      } else if (fullRedraw) {
        s.SetMark(line, c, kMarkPainted);  // the fill shows it
      }
      continue;
    }
    if (runLength == 0) runStart = c;
    run[runLength++] = PlainCellTile(cell, scheme);
    s.SetMark(line, c, kMarkPainted);
  }
  if (runLength > 0) copyRun();
}

void Display::PaintCell(Session& s, int x0, int y0, int x1, int y1, int line, int column, int h,
                        int w, int style) {
  PaintCellAs(s, x0, y0, x1, y1, line, column, h, w, style, true);
}

void Display::PaintCellAs(Session& s, int x0, int y0, int x1, int y1, int line, int column,
                          int h, int w, int style, bool allowCursor) {
  if (line < 0 || line >= kStoreLines || column < 0 || column >= kStoreColumns) return;
  const Cell& cell = s.CellAt(line, column);
  const CellAttributes& a = cell.attributes;
  const SchemeColourSet scheme = SchemeColours(s.SessionIndex());
  const int fgi = CellForeground(a, scheme.fgi);
  const int bgi = CellBackground(a, scheme.bgi);
  SchemeColourSet c{ColourOf(fgi), ColourOf(bgi), fgi, bgi};

  const bool statusLine = line == kStatusLine;
  const int pageRow = line - s.Cursor().page * kPageLines;
  const int cursorVisible = ActiveValue(Param::CursorVisible);
  const int cursorStyle = ActiveValue(Param::CursorStyle);
  const PagePosition painted = paintedCursor[s.SessionIndex() == 1 ? 1 : 0];
  if (!statusLine && pageRow == painted.row && column == painted.col && cursorVisible == 1 &&
      cursorStyle >= 2) {
    window.DrawLine(x0, y1, x1, y1, scheme.bg);  // takes away an underline cursor
  }
  const bool cursorCell = allowCursor && !statusLine && pageRow == s.Cursor().row &&
                          column == s.Cursor().col && s.SessionIndex() == ActiveIndex();
  bool block = false;
  if (cursorCell && cursorVisible == 1) {
    if (cursorStyle >= 2) {
      // Style 2 blinks: the underline is hidden in the second phase.
      window.DrawLine(x0, y1, x1, y1, cursorStyle == 2 && blinkPhase == 1 ? c.bg : kWhite);
    } else {
      block = true;
      const bool inverted = cursorStyle == 0 && blinkPhase == 1;
      c = inverted ? SchemeColourSet{kWhite, kBlack, 7, 0} : SchemeColourSet{kBlack, kWhite, 0, 7};
    }
  }
  const std::uint8_t ch = cell.character;
  if (IsLineDrawingCell(cell.set, ch)) {
    // Concealed line-drawing cells show their background only, like concealed text.
    const std::uint8_t shown = a.invisible ? ' ' : ch;
    PaintLineDrawing(x0, y0, x1, y1, h, w, shown, c.fg, c.bg);
    s.SetMark(line, column, kMarkPainted);
    return;
  }
  // The block cursor shows neither the cell's reverse nor its blink.
  const TileSource tile =
      GlyphTile(ch, style, c.fgi, c.bgi, !block && ShownReversed(a), a.invisible != 0);
  CopyRect(window, x0, y0, x1 - x0, y1 - y0, *tile.source, tile.x, tile.y);
  s.SetMark(line, column, kMarkPainted);
}

// Reverse video, inverted in the second blink phase for a blinking cell: a
// blinking cell alternates between its normal and its reversed look.
bool Display::ShownReversed(const CellAttributes& a) const {
  return (a.reverse != 0) != (a.blink == 1 && blinkPhase == 1);
}

// The tile of a cell painted as itself: neither a cursor cell nor line drawing.
TileSource Display::PlainCellTile(const Cell& cell, const SchemeColourSet& scheme) const {
  const CellAttributes& a = cell.attributes;
  return GlyphTile(cell.character, GlyphStyleOf(a), CellForeground(a, scheme.fgi),
                   CellBackground(a, scheme.bgi), ShownReversed(a), a.invisible != 0);
}

// One cell's glyph image in the atlases. Concealed text, and text in its own
// background colour, show a plain rectangle of the background: the plain space,
// without the underline of its style.
TileSource Display::GlyphTile(std::uint8_t ch, int style, int fgi, int bgi, bool reversed,
                              bool concealed) const {
  // Codes below 0x20 (a status line never written holds zeros) show as a space.
  int glyph = (ch < 0x20 || ch > 0x7F) ? 0 : ch - 0x20;
  int foreground = reversed ? bgi : fgi;
  int background = reversed ? fgi : bgi;
  if (concealed) {
    glyph = 0;
    style = 0;
  }
  if (fgi == bgi) {
    glyph = 0;
    style = 0;
    foreground = bgi >= 1 && bgi <= 7 ? 0 : 1;
    background = bgi >= 1 && bgi <= 7 ? bgi : 0;
  }
  const GlyphLocation source =
      GlyphSource(style, foreground, background, glyph, cellWidth, cellHeight);
  glyphSets.Need(source.atlas, source.set);
  return TileSource{&atlas[source.atlas], source.x, source.y};
}

// One DEC special graphics cell: the background, then the strokes. Lines run from
// their first point towards the second, the second excluded. Like a glyph, the
// cell paints only its own rectangle: a stroke or fill reaching into a neighbour
// would stay there once this cell changes and the neighbour is not repainted.
// Strokes still join, because each neighbour draws its own half up to its edge.
void Display::PaintLineDrawing(int x0, int y0, int x1, int y1, int h, int w, std::uint8_t ch,
                               Colour fg, Colour bg) {
  window.FillRect(x0, y0, x1, y1, bg);
  const int xm = x0 + w / 2;
  const int ym = y0 + h / 2;
  const int third = cellHeight / 3;
  auto line = [&](int ax, int ay, int bx, int by) { window.DrawLine(ax, ay, bx, by, fg); };
  switch (ch) {
    case 'j': line(xm, ym, x0 - 1, ym); line(xm, ym, xm, y0 - 1); break;
    case 'k': line(xm, ym, x0 - 1, ym); line(xm, ym, xm, y1); break;
    case 'l': line(xm, ym, x1, ym); line(xm, ym, xm, y1); break;
    case 'm': line(xm, ym, x1, ym); line(xm, ym, xm, y0 - 1); break;
    case 'n': line(x0, ym, x1, ym); line(xm, y0, xm, y1); break;
    case 'o': line(x0, y0, x1, y0); break;
    case 'p': line(x0, y0 + third, x1, y0 + third); break;
    case 'q': line(x0, ym, x1, ym); break;
    case 'r': line(x0, y1 - third, x1, y1 - third); break;
    case 's': line(x0, y1 - 1, x1, y1 - 1); break;
    case 't': line(xm, y0, xm, y1); line(xm, ym, x1, ym); break;
    case 'u': line(xm, y0, xm, y1); line(x0, ym, xm, ym); break;
    case 'v': line(x0, ym, x1, ym); line(xm, ym, xm, y0 - 1); break;
    case 'w': line(x0, ym, x1, ym); line(xm, ym, xm, y1); break;
    case 'x': line(xm, y0, xm, y1); break;
    default: break;  // blank cells of the set: background only
  }
}

}  // namespace pxterm
