// Where each glyph image lives in the twelve glyph atlases: the table that spreads
// the 56 colour pairs over three atlases per style, and the lookup of a glyph's
// pixel position. Shared by the renderer and the atlas writer.
#pragma once

namespace pxterm {

constexpr int kGlyphStyles = 4;     // plain, bold, underlined, bold and underlined
constexpr int kAtlasCount = 12;     // three atlases per style
constexpr int kColourCount = 8;
constexpr int kGlyphCount = 96;     // characters 0x20 … 0x7F
constexpr int kSetsPerAtlas = 19;
constexpr int kAtlasColumns = 80;   // glyph cells per atlas row
constexpr int kSetStride = 100;     // linear positions between two sets

// The atlas (0 … 2 within a style) and set number of one colour pair; atlas -1
// for a pair whose foreground equals its background.
struct ColourPairEntry {
  int atlas;
  int set;
};
ColourPairEntry ColourPairTable(int foreground, int background);

struct GlyphLocation {
  int atlas;  // 0 … 11
  int x;      // top-left pixel in that atlas
  int y;
};

// Style 0 … 3, colour pair (foreground, background) with foreground != background
// (values outside 0 … 7 are held to it), glyph 0 … 95; the cell size of the
// geometry the atlases were made for.
GlyphLocation GlyphSource(int style, int foreground, int background, int glyph, int cellWidth,
                          int cellHeight);

// "\hard disk\TTFONTS\bit<letter><k>.bmp" into buffer (at least 40 bytes).
void AtlasFileName(char letter, int k, char* buffer, int size);

}  // namespace pxterm
