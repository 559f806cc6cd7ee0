// Drawing on the setup screen's cell grid (see SetupScreen.h).
#include "setupdialog/SetupScreen.h"

#include <algorithm>
#include <cstring>

#include "display/Display.h"

namespace pxterm {

namespace {

// The base font, narrowed and lowered to the cell where the cell is smaller:
// at 640 x 480 a cell is 8 pixels wide, and a 10-pixel character would be cut.
FontRequest FittedSetupFont(int cellWidth, int cellHeight) {
  FontRequest request = DisplayFontRequest(0, 0);
  if (cellWidth > 0 && request.width > cellWidth) request.width = cellWidth;
  if (cellHeight > 0 && request.height > cellHeight) request.height = cellHeight;
  return request;
}

bool OnGrid(int row, int column) {
  return row >= 0 && row < kSetupRows && column >= 0 && column < kSetupColumns;
}

}  // namespace

SetupScreen::SetupScreen(Surface& surface, const FontLibrary& fonts)
    : surface_(surface),
      cellWidth_(surface.Width() / kSetupColumns),
      cellHeight_(surface.Height() / kSetupRows) {
  font_ = fonts.CreateFont(FittedSetupFont(cellWidth_, cellHeight_));
  std::memset(chars_, ' ', sizeof chars_);
}

void SetupScreen::Clear(Colour colour) {
  surface_.Fill(colour);
  std::memset(chars_, ' ', sizeof chars_);
}

void SetupScreen::DrawCell(int row, int column, unsigned char ch, Colour text, Colour background) {
  const int x0 = X(column), y0 = Y(row);
  const int x1 = x0 + cellWidth_, y1 = y0 + cellHeight_;
  surface_.FillRect(x0, y0, x1, y1, background);
  if (font_ != nullptr) DrawCharCell(surface_, *font_, x0, y0, x1, y1, ch, text, background);
  if (OnGrid(row, column)) chars_[row][column] = ch < 0x20 ? ' ' : static_cast<char>(ch);
}

void SetupScreen::DrawCells(int row, int column, Colour text, Colour background,
                            std::string_view chars) {
  for (std::size_t i = 0; i < chars.size(); ++i) {
    DrawCell(row, column + static_cast<int>(i), static_cast<unsigned char>(chars[i]), text,
             background);
  }
}

void SetupScreen::DrawCells(int row, int column, Colour text, Colour background,
                            std::wstring_view chars) {
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const wchar_t c = chars[i];
    const unsigned char byte = c >= 0 && c <= 0xFF ? static_cast<unsigned char>(c) : '?';
    DrawCell(row, column + static_cast<int>(i), byte, text, background);
  }
}

void SetupScreen::FillCells(int row, int column, int count, Colour colour) {
  if (count <= 0) return;
  surface_.FillRect(X(column), Y(row), X(column + count), Y(row + 1), colour);
  for (int c = std::max(column, 0); c < std::min(column + count, kSetupColumns); ++c) {
    if (OnGrid(row, c)) chars_[row][c] = ' ';
  }
}

void SetupScreen::FillArea(int left, int top, int right, int bottom, Colour colour) {
  for (int row = top; row <= bottom; ++row) FillCells(row, left, right - left + 1, colour);
}

void SetupScreen::DrawBox(int left, int top, int right, int bottom) {
  const int x0 = X(left), x1 = X(right);
  const int y0 = Y(top) + cellHeight_ / 2, y1 = Y(bottom) + cellHeight_ / 2;
  // A 2-pixel pen covers the line and the pixel below or right of it; each edge
  // runs two pixels past the far corner so that the corners close.
  surface_.DrawLine(x0, y0, x1 + 2, y0, SetupColour::Text, 2);
  surface_.DrawLine(x0, y1, x1 + 2, y1, SetupColour::Text, 2);
  surface_.DrawLine(x0, y0, x0, y1 + 2, SetupColour::Text, 2);
  surface_.DrawLine(x1, y0, x1, y1 + 2, SetupColour::Text, 2);
}

void SetupScreen::DrawArrow(int row, int column, ArrowDirection direction) {
  const int x0 = X(column), y0 = Y(row);
  const int cx = x0 + cellWidth_ / 2, cy = y0 + cellHeight_ / 2;
  const int half = std::max(2, std::min(cellWidth_, cellHeight_) * 2 / 5);  // shaft half-length
  const int head = std::max(1, half / 2);
  const Colour white = SetupColour::Text;
  int tipX = cx, tipY = cy, dx = 0, dy = 0;  // tip, and the unit step from the tip to the tail
  switch (direction) {
    case ArrowDirection::Up: tipY = cy - half; dy = 1; break;
    case ArrowDirection::Down: tipY = cy + half; dy = -1; break;
    case ArrowDirection::Left: tipX = cx - half; dx = 1; break;
    case ArrowDirection::Right: tipX = cx + half; dx = -1; break;
  }
  surface_.DrawLine(tipX, tipY, tipX + dx * 2 * half, tipY + dy * 2 * half, white);
  // The two strokes of the head, drawn from their outer ends to the tip and then
  // the tip itself (a line leaves out its end point).
  surface_.DrawLine(tipX + dx * head + dy * head, tipY + dy * head + dx * head, tipX, tipY, white);
  surface_.DrawLine(tipX + dx * head - dy * head, tipY + dy * head - dx * head, tipX, tipY, white);
  surface_.SetPixel(tipX, tipY, white);
  const char symbol[] = {'^', '>', 'v', '<'};
  if (OnGrid(row, column)) chars_[row][column] = symbol[static_cast<int>(direction)];
}

void SetupScreen::DrawEditCursorLine(int row, int column) {
  const int y = Y(row) + cellHeight_ - cellHeight_ / 8 - 2;
  surface_.FillRect(X(column), y, X(column + 1), y + 2, SetupColour::FieldText);
}

std::string SetupScreen::Text() const {
  std::string text;
  for (const auto& line : chars_) {
    std::size_t length = kSetupColumns;
    while (length > 0 && line[length - 1] == ' ') --length;
    text.append(line, length);
    text += '\n';
  }
  return text;
}

}  // namespace pxterm
