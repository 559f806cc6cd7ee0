// The status lines: the indicator line above each shown session's area (position,
// printer route, session or Hold, screen title), drawn with the status font only
// when something changed, and the host-writable line below the active area,
// painted cell by cell through the repaint marks like the screen.
#include <cstdio>
#include <cstring>

#include "display/AtlasWriter.h"
#include "display/Display.h"
#include "display/StatusText.h"

namespace pxterm {

namespace {

// The nine characters of the position text fill columns 9 to 17, so the route text follows
// directly at 18. A route text has 15 characters and ends at column 32, clear of the title at 45.
constexpr int kPositionColumn = 9;
constexpr int kRouteColumn = 18;
constexpr int kTitleColumn = 45;
constexpr int kTitleMax = 80;

}  // namespace

void FormatPositionText(const Session& s, char (&out)[kPositionTextLength + 1]) {
  const CursorState& cursor = s.Cursor();
  const int page = cursor.page < 0 || cursor.page >= kPageCount ? 0 : cursor.page;
  const int row = s.Modes().originMode ? cursor.row - s.Margins().top[page] + 1 : cursor.row + 1;
  FormatPositionText(page, row, cursor.col + 1, out);
}

void FormatPositionText(int page, int row, int column, char (&out)[kPositionTextLength + 1]) {
  if (page < 0 || page >= kPageCount) page = 0;
  const char pageChar = page == 0 ? ' ' : static_cast<char>('1' + page);
  char rowText[16];
  char columnText[16];
  std::snprintf(rowText, sizeof rowText, row >= 0 && row <= 9 ? " %i" : "%i", row);
  std::snprintf(columnText, sizeof columnText,
                column >= 0 && column <= 9 ? "%i  " : (column >= 10 && column <= 99 ? "%i " : "%i"),
                column);
  char full[48];
  std::snprintf(full, sizeof full, "%c  %s:%s", pageChar, rowText, columnText);
  // Always nine characters, so the texts after it never shift.
  const std::size_t length = std::strlen(full);
  for (int i = 0; i < kPositionTextLength; ++i) {
    out[i] = static_cast<std::size_t>(i) < length ? full[i] : ' ';
  }
  out[kPositionTextLength] = '\0';
}

void FormatRouteText(const Session& s, const StatusInputs& inputs, int sessionIndex,
                     char (&out)[32]) {
  const char* format;
  if (inputs.printerPortSet) {
    if (!inputs.printerReady) format = "PRNT:NONE  %s";
    else if (s.Modes().printerControllerOn)
      format = "PRNT:CTRL  %s";
    else if (inputs.printerIsLpt1) format = "PRNT:PARA  %s";
    else format = "PRNT:SER   %s";
  } else if (inputs.deviceCom2Open) {
    format = "PRNT:NONE  %s";
  } else {
    format = s.Modes().printerControllerOn ? "PRNT:CTRL  %s" : "PRNT:AUX   %s";
  }
  char sessionText[8];
  if (inputs.held[sessionIndex & 1])
    std::snprintf(sessionText, sizeof sessionText, "HOLD");
  else std::snprintf(sessionText, sizeof sessionText, "SES%i", sessionIndex == 1 ? 2 : 1);
  std::snprintf(out, sizeof out, format, sessionText);
}

// Keeps the earlier selection when the class or style is out of range or that font is not loaded,
// so the result may be another font or null. The pointer is borrowed; fonts owns the object.
const Font* Display::SelectStatusFont(int fontClassToUse, int style) {
  if (fontClassToUse >= 0 && fontClassToUse < kFontClasses && style >= 0 && style < kGlyphStyles &&
      fonts[fontClassToUse][style]) {
    selectedFont_ = fonts[fontClassToUse][style].get();
  }
  return selectedFont_;
}

// The status font of the class fits the cells of its line on a panel's client
// area; on a smaller one (cells of 6 x 15 at 480 x 392) its characters would be
// cut off, and a font fitted to the cell as the atlas glyphs are is drawn instead.
void Display::FitStatusFont() {
  const Font* own = fonts[fontClass][0].get();
  if (library_ == nullptr ||
      (own != nullptr &&
       InksInsideCell(*own, 0, (cellHeight - own->Height()) / 2, cellWidth, cellHeight))) {
    fittedStatusFont_ = FittedStatusFont{};
    return;
  }
  if (fittedStatusFont_.font && fittedStatusFont_.cellWidth == cellWidth &&
      fittedStatusFont_.cellHeight == cellHeight) {
    return;
  }
  CellFonts fitted = FitFontsToCell(*library_, cellWidth, cellHeight);
  fittedStatusFont_ =
      FittedStatusFont{std::move(fitted.regular), cellWidth, cellHeight, fitted.left, fitted.top};
}

// Each character alone in its cell of one grid row, up to the last column.
void Display::DrawCells(const char* text, int row, int column, Colour fg, Colour bg) {
  const Font* fitted = fittedStatusFont_.font.get();
  const Font* font = fitted != nullptr ? fitted : selectedFont_;
  if (font == nullptr) return;
  const int y0 = originY + row * cellHeight;
  for (int i = 0; text[i] != '\0' && column + i < kScreenColumns; ++i) {
    const int x0 = originX + (column + i) * cellWidth;
    const auto ch = static_cast<unsigned char>(text[i]);
    if (fitted == nullptr) {
      DrawCharCell(window, *font, x0, y0, x0 + cellWidth, y0 + cellHeight, ch, fg, bg);
      continue;
    }
    // As a glyph of the atlases is drawn: the cell, then the character in it.
    window.FillRect(x0, y0, x0 + cellWidth, y0 + cellHeight, bg);
    font->DrawChar(window, Rect{x0, y0, x0 + cellWidth, y0 + cellHeight},
                   x0 + fittedStatusFont_.left, y0 + fittedStatusFont_.top, ch, fg, bg, false);
  }
}

void Display::PaintIndicatorLine(int sessionIndex, const SchemeColourSet& colours) {
  const Session& s = *sessions_[sessionIndex];
  if (s.Cursor().row == indicatorRow[sessionIndex] &&
      s.Cursor().col == indicatorCol[sessionIndex] && !statusRefresh[sessionIndex]) {
    return;
  }
  const int row = areaTop[sessionIndex] - 1;
  const int y = originY + (row + 1) * cellHeight - 2;
  char position[kPositionTextLength + 1];
  FormatPositionText(s, position);
  char (&shown)[kPositionTextLength + 1] = indicatorPosition[sessionIndex];
  indicatorRow[sessionIndex] = s.Cursor().row;
  indicatorCol[sessionIndex] = s.Cursor().col;
  if (!statusRefresh[sessionIndex]) {
    // Only the characters that changed, and the rule under them.
    for (int i = 0; i < kPositionTextLength; ++i) {
      if (position[i] == shown[i]) continue;
      const char one[2] = {position[i], '\0'};
      DrawCells(one, row, kPositionColumn + i, colours.fg, colours.bg);
      const int x0 = originX + (kPositionColumn + i) * cellWidth;
      window.DrawLine(x0, y, x0 + cellWidth, y, colours.fg);
      shown[i] = position[i];
    }
    return;
  }
  DrawCells(position, row, kPositionColumn, colours.fg, colours.bg);
  std::memcpy(shown, position, sizeof shown);
  char route[32];
  FormatRouteText(s, status_, sessionIndex, route);
  DrawCells(route, row, kRouteColumn, colours.fg, colours.bg);
  char title[kTitleMax + 1];
  const std::wstring& text = parameters_.Text(sessionIndex, Param::ScreenTitle);
  int length = 0;
  for (; length < kTitleMax && static_cast<std::size_t>(length) < text.size(); ++length) {
    const wchar_t wc = text[length];
    title[length] = wc > 0 && wc < 256 ? static_cast<char>(wc) : '?';
  }
  title[length] = '\0';
  DrawCells(title, row, kTitleColumn, colours.fg, colours.bg);
  window.DrawLine(originX, y, originX + clientWidth, y, colours.fg);
}

// Storage line 260 on the row below the area. On a full redraw every cell that the
// background fill does not already show is painted; otherwise the marked ones.
void Display::PaintHostStatusLine(int sessionIndex) {
  Session& s = *sessions_[sessionIndex];
  const int row = areaLast[sessionIndex] + 1;
  const int y0 = originY + row * cellHeight;
  const int cols = s.Cols() > kUsedColumns ? kUsedColumns : s.Cols();
  const int defaultBackground = SchemeColours(sessionIndex).bgi;
  for (int c = 0; c < cols; ++c) {
    const Cell& cell = s.CellAt(kStatusLine, c);
    if (fullRedraw ? SkipOnFullRedraw(cell, defaultBackground)
                   : s.MarkAt(kStatusLine, c) != kMarkChanged) {
      continue;
    }
    const int x0 = originX + c * cellWidth;
    PaintCell(s, x0, y0, x0 + cellWidth, y0 + cellHeight, kStatusLine, c, cellHeight, cellWidth,
              GlyphStyleOf(cell.attributes));
  }
}

void Display::PaintStatusLines() {
  const bool both = BothSessionsShown();
  const int first = both ? 0 : ActiveIndex();
  const int last = both ? 1 : ActiveIndex();
  for (int index = first; index <= last; ++index) {
    const Session& s = *sessions_[index];
    const SchemeColourSet colours = SchemeColours(index);
    if (s.Modes().printerControllerOn != indicatorController[index]) {
      indicatorController[index] = s.Modes().printerControllerOn;
      statusRefresh[index] = 1;
    }
    SelectStatusFont(fontClass, 0);
    if (statusRefresh[index]) {
      const int y0 = originY + (areaTop[index] - 1) * cellHeight;
      window.FillRect(originX, y0, originX + kScreenColumns * cellWidth, y0 + cellHeight, colours.bg);
    }
    const int type = ParameterValue(index, Param::StatusLineType);
    if (type == 1 || type == 3) PaintIndicatorLine(index, colours);
    statusRefresh[index] = 0;
    if (ActiveValue(Param::StatusLineType) >= 2 && index == ActiveIndex()) PaintHostStatusLine(index);
  }
  selectedFont_ = fonts[0][0].get();
}

}  // namespace pxterm
