// The loading layout shown while the terminal starts and while glyph atlases are
// reloaded: a black screen, the placeholder indicator line, "Loading: 00%" and the
// separator, with the progress figure overwritten in place as the work goes on.
#include <cstring>

#include "display/Display.h"

namespace pxterm {

namespace {

constexpr char kPlaceholderStatus[] = "    1:1  PRNT:NONE  SES1";
constexpr char kLoadingText[] = "Loading: 00%";
constexpr int kProgressColumn = 59;

}  // namespace

void Display::DrawLoadingLayout() {
  cellWidth = baseCellWidth;
  cellHeight = baseCellHeight;
  selectedFont_ = fonts[0][0].get();
  window.FillRect(originX, originY, originX + clientWidth, clientBottom, kBlack);
  DrawTextCells(kPlaceholderStatus, 0, 9, kBlack, kWhite);
  DrawTextCells(kLoadingText, 0, 50, kBlack, kWhite);
  const int y = originY + cellHeight - 2;
  window.DrawLine(originX, y, originX + clientWidth, y, kWhite);
}

// Text on the base cell grid, one character per cell, underlined two pixels above
// the bottom of the row.
void Display::DrawTextCells(const char* text, int row, int column, Colour background,
                            Colour foreground) {
  const int length = static_cast<int>(std::strlen(text));
  const int left = originX + column * baseCellWidth;
  const int top = row * baseCellHeight;
  const int right = left + length * baseCellWidth;
  const int bottom = top + baseCellHeight;
  window.FillRect(left, top, right, bottom, background);
  const Font* base = fonts[0][0].get();
  if (base != nullptr) {
    for (int i = 0; i < length; ++i) {
      const int x0 = left + i * baseCellWidth;
      DrawCharCell(window, *base, x0, top, x0 + baseCellWidth, bottom,
                   static_cast<unsigned char>(text[i]), foreground, background);
    }
  }
  window.DrawLine(left, bottom - 2, right, bottom - 2, foreground);
}

void Display::ShowProgress(const char* text) {
  DrawTextCells(text, 0, kProgressColumn, kBlack, kWhite);
  if (presentHook) presentHook();
}

}  // namespace pxterm
