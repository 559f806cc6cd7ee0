// The setup screen: a grid of 80 x 26 character cells over the whole client area,
// drawn in the setup colours with one font fitted to the cell. Besides the pixels
// it keeps the characters it drew, so the screen can also be read as text (the
// operator script's dump while setup is open, and tests).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/drawing/Font.h"
#include "platform/drawing/Surface.h"

namespace pxterm {

constexpr int kSetupColumns = 80;
constexpr int kSetupRows = 26;

namespace SetupColour {
constexpr Colour Background = Rgb(0, 0, 255);       // the screen, box insides
constexpr Colour Text = Rgb(255, 255, 255);          // texts, labels, choices, outlines
constexpr Colour TitleBackground = Rgb(125, 168, 235);  // "Parameters", "Choices", "Select"
constexpr Colour MenuText = Rgb(0, 0, 255);          // menu bar, pages not shown
constexpr Colour MenuBackground = Rgb(205, 205, 205);
constexpr Colour HighlightText = Rgb(0, 0, 235);     // page shown, selection, session line, "Done!!"
constexpr Colour HighlightBackground = Rgb(250, 245, 245);
constexpr Colour FieldText = Rgb(0, 0, 255);         // text fields
constexpr Colour FieldBackground = Rgb(215, 215, 215);
}  // namespace SetupColour

enum class ArrowDirection { Up, Right, Down, Left };

class SetupScreen {
 public:
  // A cell is client width / 80 by client height / 26 pixels. The font is the
  // base font (18 high, 10 wide), made smaller where the cell is smaller so that
  // no character is cut.
  SetupScreen(Surface& surface, const FontLibrary& fonts);

  int CellWidth() const { return cellWidth_; }
  int CellHeight() const { return cellHeight_; }
  int X(int column) const { return column * cellWidth_; }
  int Y(int row) const { return row * cellHeight_; }

  // Fills the whole client area (also the pixels right of and below the grid).
  void Clear(Colour colour);
  // Fills the text's cells (one per character) with background, then draws each
  // character left-aligned and vertically centred in its own cell. Wide characters
  // above 0xFF show as '?'.
  void DrawCells(int row, int column, Colour text, Colour background, std::string_view chars);
  void DrawCells(int row, int column, Colour text, Colour background, std::wstring_view chars);
  // Fills count cells of one row.
  void FillCells(int row, int column, int count, Colour colour);
  // Fills every cell of rows top..bottom and columns left..right (inclusive).
  void FillArea(int left, int top, int right, int bottom, Colour colour);
  // A white outline 2 pixels wide from column left to column right; its top and
  // bottom edges run through the middle of rows top and bottom.
  void DrawBox(int left, int top, int right, int bottom);
  // An arrow of 1-pixel white lines inside one cell.
  void DrawArrow(int row, int column, ArrowDirection direction);
  // A blue line 2 pixels wide across the cell, an eighth of its height above its
  // bottom: the text fields' edit cursor.
  void DrawEditCursorLine(int row, int column);

  // The characters on screen: 26 lines of up to 80 characters, trailing blanks
  // dropped, each ended by a line feed.
  std::string Text() const;

 private:
  void DrawCell(int row, int column, unsigned char ch, Colour text, Colour background);

  Surface& surface_;
  std::unique_ptr<Font> font_;
  int cellWidth_ = 0;
  int cellHeight_ = 0;
  char chars_[kSetupRows][kSetupColumns];
};

}  // namespace pxterm
