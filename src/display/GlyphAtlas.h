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
// Glyph rows of an atlas: the 19th set ends in the 24th.
constexpr int kAtlasRows = (kSetStride * (kSetsPerAtlas - 1) + kGlyphCount - 1) / kAtlasColumns + 1;

// The atlas (0 … 2 within a style) and set number of one colour pair; atlas -1
// for a pair whose foreground equals its background.
struct ColourPairEntry {
  int atlas;
  int set;
};
// The 56 pairs in row order (foreground 0 first, background ascending, equal
// colours left out) fill atlas 0 with sets 0 … 18, atlas 1 with 0 … 18 and atlas
// 2 with 0 … 17 — except that pair (5, 4) is set 2.1 and (5, 6) is 2.3: set 2.2 is
// never used, which shifts the rest of atlas 2 by one. Inline, like GlyphSource:
// the renderer looks up every cell it paints.
inline ColourPairEntry ColourPairTable(int foreground, int background) {
  if (foreground < 0 || foreground >= kColourCount || background < 0 ||
      background >= kColourCount || foreground == background) {
    return {-1, 0};
  }
  const int linear =
      foreground * (kColourCount - 1) + (background > foreground ? background - 1 : background);
  if (linear < kSetsPerAtlas) return {0, linear};
  if (linear < 2 * kSetsPerAtlas) return {1, linear - kSetsPerAtlas};
  const int set = linear - 2 * kSetsPerAtlas;
  return {2, set >= 2 ? set + 1 : set};  // past the unused set 2.2
}

struct GlyphLocation {
  int atlas;  // 0 … 11
  int x;      // top-left pixel in that atlas
  int y;
  int set;    // the colour set it belongs to in that atlas
};

// Style 0 … 3, colour pair (foreground, background) with foreground != background
// (values outside 0 … 7 are held to it), glyph 0 … 95; the cell size of the
// geometry the atlases were made for.
inline GlyphLocation GlyphSource(int style, int foreground, int background, int glyph,
                                 int cellWidth, int cellHeight) {
  auto bounded = [](int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
  };
  style = bounded(style, 0, kGlyphStyles - 1);
  glyph = bounded(glyph, 0, kGlyphCount - 1);
  ColourPairEntry entry =
      ColourPairTable(bounded(foreground, 0, kColourCount - 1), bounded(background, 0, kColourCount - 1));
  if (entry.atlas < 0) entry = {0, 0};
  const int q = kSetStride * entry.set + glyph;
  return {entry.atlas + 3 * style, (q % kAtlasColumns) * cellWidth, (q / kAtlasColumns) * cellHeight,
          entry.set};
}

// "\hard disk\TTFONTS\bit<letter><k>.bmp" into buffer (at least 40 bytes).
void AtlasFileName(char letter, int k, char* buffer, int size);

}  // namespace pxterm
