// Making the glyph atlas files: every printable character in each colour pair and
// style, drawn with the font fitted to the cell size of a client area, written as
// the bitmaps the display loads. Used by pxterm-mkatlas and by the data folder
// preparation.
#pragma once

#include <memory>
#include <string>

#include "platform/Files.h"
#include "platform/drawing/Font.h"
#include "platform/drawing/Surface.h"

namespace pxterm {

// Names the rule the atlas contents are drawn by; a folder of atlases drawn by an
// older rule (or for another size) is drawn again.
constexpr char kAtlasContentRule[] = "glyphs fitted to the cell, centred by their ink, 2";

// The regular and bold font of one cell size: the largest height and advance that
// fit the cell and with which every printable glyph inks only inside it, the
// character box centred in the cell (across: its ink, on average). Underlines are
// drawn across the whole cell.
struct CellFonts {
  std::unique_ptr<Font> regular;
  std::unique_ptr<Font> bold;
  int cellWidth = 0;
  int cellHeight = 0;
  int left = 0;  // the character box's top-left corner inside the cell
  int top = 0;
};

// Fonts fitted to a cell of cellWidth x cellHeight; regular is null when no size
// fits (no font open, or a cell too small for any glyph).
CellFonts FitFontsToCell(const FontLibrary& library, int cellWidth, int cellHeight);

// Every printable character of font drawn with its character box at (left, top)
// of a cell of cellWidth x cellHeight inks only inside the cell.
bool InksInsideCell(const Font& font, int left, int top, int cellWidth, int cellHeight);

// The cell height of an atlas set: font class 0 for 26 lines, 1 for 44, 2 for 49.
int AtlasCellHeight(int fontClass, int clientHeight);

// One glyph cell at (x0, y0) in a style (0 plain, 1 bold, 2 underlined, 3 bold
// and underlined): the whole cell in the background colour, the character over
// it, and for the underlined styles a line across the whole cell width so that
// underlines join from cell to cell.
void DrawGlyphCell(Surface& surface, const CellFonts& fonts, int style, int x0, int y0,
                   unsigned char ch, Colour foreground, Colour background);

// Draws atlas k (0 … 11) of a client area of width × height with fonts fitted to
// its cell, into surface.
void DrawGlyphAtlas(const CellFonts& fonts, int k, int clientWidth, int clientHeight,
                    Surface& surface);

// Writes "\hard disk\TTFONTS\bitA0.bmp" … "bitC11.bmp" under root: letter A for 26
// lines, B for 44 and C for 49. boldFontFile may be empty (bold is then made by
// emboldening). False when the font cannot be used or a file cannot be written.
bool WriteGlyphAtlases(const RootFolder& root, int clientWidth, int clientHeight,
                       const std::string& fontFile, const std::string& boldFontFile);

}  // namespace pxterm
