// The colour-pair table of the glyph atlases and the glyph lookup.
#include "display/GlyphAtlas.h"

#include <cstdio>

namespace pxterm {

namespace {

int Bounded(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

// The 56 pairs in row order (foreground 0 first, background ascending, equal
// colours left out) fill atlas 0 with sets 0 … 18, atlas 1 with 0 … 18 and atlas
// 2 with 0 … 17 — except that pair (5, 4) is set 2.1 and (5, 6) is 2.3: set 2.2 is
// never used, which shifts the rest of atlas 2 by one.
ColourPairEntry ColourPairTable(int foreground, int background) {
  if (foreground < 0 || foreground >= kColourCount || background < 0 ||
      background >= kColourCount || foreground == background) {
    return {-1, 0};
  }
  int linear = foreground * (kColourCount - 1) + (background > foreground ? background - 1 : background);
  if (linear < kSetsPerAtlas) return {0, linear};
  if (linear < 2 * kSetsPerAtlas) return {1, linear - kSetsPerAtlas};
  int set = linear - 2 * kSetsPerAtlas;
  if (set >= 2) ++set;  // the unused set 2.2
  return {2, set};
}

GlyphLocation GlyphSource(int style, int foreground, int background, int glyph, int cellWidth,
                          int cellHeight) {
  style = Bounded(style, 0, kGlyphStyles - 1);
  glyph = Bounded(glyph, 0, kGlyphCount - 1);
  ColourPairEntry entry = ColourPairTable(Bounded(foreground, 0, 7), Bounded(background, 0, 7));
  if (entry.atlas < 0) entry = {0, 0};
  const int q = kSetStride * entry.set + glyph;
  return {entry.atlas + 3 * style, (q % kAtlasColumns) * cellWidth, (q / kAtlasColumns) * cellHeight};
}

void AtlasFileName(char letter, int k, char* buffer, int size) {
  std::snprintf(buffer, static_cast<std::size_t>(size), "\\hard disk\\TTFONTS\\bit%c%i.bmp", letter, k);
}

}  // namespace pxterm
