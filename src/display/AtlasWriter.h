// Drawing the glyph atlases: every printable character in each colour pair and
// style, drawn with the font fitted to the cell, one colour set at a time the first
// time the display needs it (GlyphSetCache), or whole as the bitmap files that
// pxterm-mkatlas writes and the display loads where they are present.
#pragma once

#include <memory>
#include <string>

#include "display/GlyphAtlas.h"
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

// Draws the 96 glyphs of colour set `set` of atlas k (0 … 11) where the display
// looks them up, over what surface holds there.
void DrawGlyphSet(const CellFonts& fonts, int k, int set, Surface& surface);

// Makes surface atlas k (0 … 11) for fonts' cell: 80 cells by kAtlasRows, every
// set drawn.
void DrawGlyphAtlas(const CellFonts& fonts, int k, Surface& surface);

// The twelve atlases of the display, each colour set drawn the first time a cell
// looks a glyph of it up: a screen uses a few of the 224 sets, and so the atlases
// of a large screen take a few megabytes rather than hundreds.
class GlyphSetCache {
 public:
  // From now on every set of atlases[0 … 11] is drawn with fonts when first
  // needed; fonts without a face draw nothing.
  void Start(Surface* atlases, CellFonts fonts);
  // Atlas k holds all of its sets already (loaded from a file).
  void MarkWhole(int k);
  // The atlases are filled by their owner (tests): nothing is drawn.
  void Stop() { atlases_ = nullptr; }
  void Need(int k, int set) {
    if (atlases_ != nullptr && !ready_[k][set]) Draw(k, set);
  }
  int SetsDrawn() const { return drawn_; }

 private:
  void Draw(int k, int set);

  Surface* atlases_ = nullptr;
  CellFonts fonts_;
  bool ready_[kAtlasCount][kSetsPerAtlas] = {};
  int drawn_ = 0;
};

// Writes "\hard disk\TTFONTS\bitA0.bmp" … "bitC11.bmp" under root for the cells of
// a client area: letter A for 26 lines, B for 44 and C for 49, each 80 cells by
// kAtlasRows. boldFontFile may be empty (bold is then made by emboldening).
// False when the font cannot be used or a file cannot be written.
bool WriteGlyphAtlases(const RootFolder& root, int clientWidth, int clientHeight,
                       const std::string& fontFile, const std::string& boldFontFile);

}  // namespace pxterm
