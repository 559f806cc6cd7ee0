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

bool IsBlankLineDrawing(std::uint8_t ch) {
  return ch == '\\' || (ch >= 'a' && ch <= 'i') || (ch >= 'y' && ch <= '~');
}

}  // namespace

Colour ColourOf(int colourIndex) {
  return colourIndex >= 0 && colourIndex < kColourCount ? kColours[colourIndex] : kBlack;
}

void Display::BlinkWhenDue(Tick now) {
  if (!DeadlinePassed(now, blinkDue)) return;
  blinkPhase = 1 - blinkPhase;
  blinkDue = DeadlineAfter(clock_.Now(), kBlinkPeriodMs);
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
  const int oldTop = s.viewTop;
  int newTop = oldTop;
  if (s.cursorRow >= oldTop + rowsShown) newTop = s.cursorRow - rowsShown + 1;
  else if (s.cursorRow < oldTop) newTop = s.cursorRow;
  if (newTop == oldTop || rowsShown <= 0) return;
  const int page = s.page < 0 || s.page >= kPageCount ? 0 : s.page;
  const PagePosition painted = paintedCursor[sessionIndex];
  if (painted.row >= 0 && painted.row < kPageLines && painted.col >= 0 &&
      painted.col < kStoreColumns) {
    s.SetMark(page * kPageLines + painted.row, painted.col, kMarkChanged);
  }
  s.viewTop = newTop;
  ScrollView(newTop - oldTop, areaTop[sessionIndex], areaLast[sessionIndex]);
  const int uncovered = std::abs(newTop - oldTop) < rowsShown ? std::abs(newTop - oldTop) : rowsShown;
  const int firstRow = newTop > oldTop ? newTop + rowsShown - uncovered : newTop;
  const int cols = s.cols > kUsedColumns ? kUsedColumns : s.cols;
  for (int row = firstRow; row < firstRow + uncovered; ++row) {
    if (row < 0 || row >= kPageLines) continue;
    for (int c = 0; c < cols; ++c) {
      const int line = page * kPageLines + row;
      if (!SkipOnFullRedraw(s, s.CellAt(line, c))) s.SetMark(line, c, kMarkChanged);
    }
  }
}

void Display::ClearForFullRedraw(int sessionIndex) {
  const Colour bg = SchemeColours(sessionIndex).bg;
  if (sessionIndex == 0 || !BothSessionsShown()) {
    window.FillRect(0, 0, clientWidth, clientBottom, bg);
    statusRefresh[0] = statusRefresh[1] = 1;
  } else if (ParameterValue(0, Param::ReverseScreen) != ParameterValue(1, Param::ReverseScreen)) {
    window.FillRect(0, originY + areaTop[1] * cellHeight, clientWidth, clientBottom, bg);
    statusRefresh[1] = 1;
  }
}

// A blank cell in the default background looks exactly like the fill of a full
// redraw, so painting it again is skipped. A blinking one does not in the reversed
// phase, and incremental repaints paint it that way: it is painted too.
bool Display::SkipOnFullRedraw(const Session& s, const Cell& cell) const {
  const CellAttributes& a = cell.attributes;
  const int defaultBackground = SchemeColours(s.sessionIndex).bgi;
  return cell.character == ' ' &&
         (a.background == 0 || a.background - 40 == defaultBackground) && a.bold == 0 &&
         a.reverse == 0 && a.underline == 0 && a.blink == 0;
}

void Display::RenderSession(int sessionIndex) {
  const int index = sessionIndex == 1 ? 1 : 0;
  Session& s = *sessions_[index];
  ClampViewTop(s, index);
  if (index == ActiveIndex()) FollowCursor(s, index);
  if (fullRedraw) ClearForFullRedraw(index);
  const int page = s.page < 0 || s.page >= kPageCount ? 0 : s.page;
  const int cols = s.cols > kUsedColumns ? kUsedColumns : s.cols;
  const RowRange forced = forcedRows_[index];
  const PagePosition painted = paintedCursor[index];
  for (int d = 0; d < areaRows[index]; ++d) {
    const int pageRow = s.viewTop + d;
    if (pageRow < 0 || pageRow >= kPageLines) break;
    const int line = page * kPageLines + pageRow;
    const int y0 = originY + (areaTop[index] + d) * cellHeight;
    const bool forcedRow = pageRow >= forced.first && pageRow <= forced.last;
    for (int c = 0; c < cols; ++c) {
      const Cell& cell = s.CellAt(line, c);
      const bool cursorCell = pageRow == s.cursorRow && c == s.cursorCol;
      const bool paintedCell = pageRow == painted.row && c == painted.col;
      if (!cursorCell && !paintedCell && s.MarkAt(line, c) != kMarkChanged && !fullRedraw &&
          cell.attributes.blink != 1 && !forcedRow) {
        continue;
      }
      if (fullRedraw && !cursorCell && !paintedCell && SkipOnFullRedraw(s, cell)) {
        s.SetMark(line, c, kMarkPainted);
        continue;
      }
      const int x0 = originX + c * cellWidth;
      const CellAttributes& a = cell.attributes;
      PaintCell(s, x0, y0, x0 + cellWidth, y0 + cellHeight, line, c, cellHeight, cellWidth,
                (a.bold ? 1 : 0) + 2 * (a.underline ? 1 : 0));
    }
  }
  forcedRows_[index] = RowRange{};
  paintedCursor[index] = PagePosition{s.cursorRow, s.cursorCol};
  s.redrawAll = 0;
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
  const SchemeColourSet scheme = SchemeColours(s.sessionIndex);
  SchemeColourSet c = scheme;
  if (a.background >= 40 && a.background <= 47) c.bgi = a.background - 40;
  if (a.foreground >= 30 && a.foreground <= 38) c.fgi = a.foreground == 38 ? 0 : a.foreground - 30;
  c.fg = ColourOf(c.fgi);
  c.bg = ColourOf(c.bgi);

  const bool statusLine = line == kStatusLine;
  const int pageRow = line - s.page * kPageLines;
  const int cursorVisible = ActiveValue(Param::CursorVisible);
  const int cursorStyle = ActiveValue(Param::CursorStyle);
  const PagePosition painted = paintedCursor[s.sessionIndex == 1 ? 1 : 0];
  if (!statusLine && pageRow == painted.row && column == painted.col && cursorVisible == 1 &&
      cursorStyle >= 2) {
    window.DrawLine(x0, y1, x1, y1, scheme.bg);  // takes away an underline cursor
  }
  const bool cursorCell = allowCursor && !statusLine && pageRow == s.cursorRow &&
                          column == s.cursorCol && s.sessionIndex == ActiveIndex();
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
  int rv = 0;
  if (!block) {
    rv = a.reverse ? 1 : 0;
    if (a.blink == 1 && blinkPhase == 1) rv ^= 1;
  }
  const std::uint8_t ch = cell.character;
  if (cell.set == kSetSpecial && ((ch >= 'j' && ch <= 'x') || IsBlankLineDrawing(ch))) {
    // Concealed line-drawing cells show their background only, like concealed text.
    const std::uint8_t shown = a.invisible ? ' ' : ch;
    PaintLineDrawing(x0, y0, x1, y1, h, w, shown, c.fg, c.bg);
    s.SetMark(line, column, kMarkPainted);
    return;
  }
  CopyGlyph(x0, y0, x1, y1, ch, style, c.fgi, c.bgi, rv != 0, a.invisible != 0);
  s.SetMark(line, column, kMarkPainted);
}

// One cell's glyph image out of the atlases. Concealed text, and text in its own
// background colour, show a plain rectangle of the background: the plain space,
// without the underline of its style.
void Display::CopyGlyph(int x0, int y0, int x1, int y1, std::uint8_t ch, int style, int fgi,
                        int bgi, bool reversed, bool concealed) {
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
  CopyRect(window, x0, y0, x1 - x0, y1 - y0, atlas[source.atlas], source.x, source.y);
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
