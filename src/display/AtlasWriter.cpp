// Draws the glyph atlases: for each font class twelve surfaces of 80 × 24 cells
// (three per style), each holding its colour pairs' 96 glyphs at the positions the
// renderer looks them up, drawn with the font fitted to the cell; set by set on
// first use for the display, whole for the atlas files.
#include "display/AtlasWriter.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "display/Display.h"
#include "display/GlyphAtlas.h"
#include "platform/drawing/Bitmap.h"

namespace pxterm {

namespace {

constexpr int kLinesOfClass[3] = {kBaseLines, 44, 49};
constexpr int kAtlasSets = 3;  // letters A, B and C

// How far the ink of the printable characters reaches out of a character box
// placed at (left, top) in the cell: the pixels past its left or right edge and
// past its top or bottom edge (0 when all ink is inside).
struct Overflow {
  int horizontal = 0;
  int vertical = 0;
};
Overflow InkOverflow(const Font& font, int left, int top, int cellWidth, int cellHeight) {
  Overflow out;
  for (int ch = 0x21; ch < 0x7F; ++ch) {
    const Rect ink = font.InkBox(static_cast<unsigned char>(ch));
    if (ink.Empty()) continue;
    out.horizontal = std::max({out.horizontal, -(left + ink.x0), left + ink.x1 - cellWidth});
    out.vertical = std::max({out.vertical, -(top + ink.y0), top + ink.y1 - cellHeight});
  }
  return out;
}

// How far the middle of the printable characters' ink lies, on average, from the
// middle of the cell with the character box at left: the sum over the characters
// of twice that distance in pixels, signed.
long InkOffCentre(const Font& font, int left, int cellWidth) {
  long sum = 0;
  for (int ch = 0x21; ch < 0x7F; ++ch) {
    const Rect ink = font.InkBox(static_cast<unsigned char>(ch));
    if (!ink.Empty()) sum += 2 * left + ink.x0 + ink.x1 - cellWidth;
  }
  return sum;
}

// Where the character box of a font (advance width) goes across a cell: the whole
// pixel that brings its ink nearest the middle of the cell, where no ink of either
// weight leaves it. A box narrower than the cell by an odd number of pixels has no
// middle: the ink decides which side gets the spare pixel. -1 when every place
// lets ink out.
int CentredLeft(const Font& regular, const Font& bold, int width, int cellWidth) {
  int best = -1;
  long bestDistance = 0;
  for (int left = 0; left + width <= cellWidth; ++left) {
    if (InkOverflow(regular, left, 0, cellWidth, 1 << 20).horizontal > 0 ||
        InkOverflow(bold, left, 0, cellWidth, 1 << 20).horizontal > 0) {
      continue;
    }
    const long distance = std::labs(InkOffCentre(regular, left, cellWidth));
    if (best < 0 || distance < bestDistance) {
      best = left;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

bool InksInsideCell(const Font& font, int left, int top, int cellWidth, int cellHeight) {
  const Overflow out = InkOverflow(font, left, top, cellWidth, cellHeight);
  return out.horizontal <= 0 && out.vertical <= 0;
}

int AtlasCellHeight(int fontClass, int clientHeight) {
  return clientHeight / kLinesOfClass[fontClass < 0 || fontClass > 2 ? 0 : fontClass];
}

// The font's height and advance start as the cell's; while the ink of either
// weight leaves the cell, the dimension it leaves by shrinks a pixel. The box is
// centred in the cell: vertically by its height, across by its ink.
CellFonts FitFontsToCell(const FontLibrary& library, int cellWidth, int cellHeight) {
  CellFonts fonts;
  fonts.cellWidth = cellWidth;
  fonts.cellHeight = cellHeight;
  int width = cellWidth;
  int height = cellHeight;
  while (width > 0 && height > 0) {
    std::unique_ptr<Font> regular = library.CreateFont({height, width, kWeightNormal, false});
    std::unique_ptr<Font> bold = library.CreateFont({height, width, kWeightBold, false});
    if (!regular || !bold) break;
    const int left = CentredLeft(*regular, *bold, width, cellWidth);
    const int top = (cellHeight - height) / 2;
    const Overflow plain = InkOverflow(*regular, 0, top, cellWidth, cellHeight);
    const Overflow heavy = InkOverflow(*bold, 0, top, cellWidth, cellHeight);
    const bool wide = left < 0;
    const bool tall = plain.vertical > 0 || heavy.vertical > 0;
    if (!wide && !tall) {
      fonts.regular = std::move(regular);
      fonts.bold = std::move(bold);
      fonts.left = left;
      fonts.top = top;
      break;
    }
    if (wide) --width;
    if (tall) --height;
  }
  return fonts;
}

void DrawGlyphCell(Surface& surface, const CellFonts& fonts, int style, int x0, int y0,
                   unsigned char ch, Colour foreground, Colour background) {
  const int x1 = x0 + fonts.cellWidth;
  const int y1 = y0 + fonts.cellHeight;
  surface.FillRect(x0, y0, x1, y1, background);
  const Font* font = (style & 1) && fonts.bold ? fonts.bold.get() : fonts.regular.get();
  if (font == nullptr) return;
  font->DrawChar(surface, Rect{x0, y0, x1, y1}, x0 + fonts.left, y0 + fonts.top, ch, foreground,
                 background, false);
  if (style & 2) {
    const int y = y0 + fonts.top + font->UnderlineTop();
    surface.FillRect(x0, y, x1, y + font->UnderlineThickness(), foreground);
  }
}

void DrawGlyphSet(const CellFonts& fonts, int k, int set, Surface& surface) {
  const int style = k / 3;
  for (int fg = 0; fg < kColourCount; ++fg) {
    for (int bg = 0; bg < kColourCount; ++bg) {
      const ColourPairEntry entry = ColourPairTable(fg, bg);
      if (entry.atlas < 0 || entry.atlas + 3 * style != k || entry.set != set) continue;
      for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        const GlyphLocation at =
            GlyphSource(style, fg, bg, glyph, fonts.cellWidth, fonts.cellHeight);
        // DEL has no picture; it shows as a space (underlined in those styles).
        const unsigned char ch =
            glyph == kGlyphCount - 1 ? ' ' : static_cast<unsigned char>(0x20 + glyph);
        DrawGlyphCell(surface, fonts, style, at.x, at.y, ch, ColourOf(fg), ColourOf(bg));
      }
      return;
    }
  }
}

void DrawGlyphAtlas(const CellFonts& fonts, int k, Surface& surface) {
  surface.Resize(kAtlasColumns * fonts.cellWidth, kAtlasRows * fonts.cellHeight, kBlack);
  for (int set = 0; set < kSetsPerAtlas; ++set) DrawGlyphSet(fonts, k, set, surface);
}

void GlyphSetCache::Start(Surface* atlases, CellFonts fonts) {
  atlases_ = atlases;
  fonts_ = std::move(fonts);
  for (auto& sets : ready_) {
    for (bool& ready : sets) ready = false;
  }
  drawn_ = 0;
}

void GlyphSetCache::MarkWhole(int k) {
  if (k < 0 || k >= kAtlasCount) return;
  for (bool& ready : ready_[k]) ready = true;
}

void GlyphSetCache::Draw(int k, int set) {
  ready_[k][set] = true;
  if (!fonts_.regular) return;
  DrawGlyphSet(fonts_, k, set, atlases_[k]);
  ++drawn_;
}

bool WriteGlyphAtlases(const RootFolder& root, int clientWidth, int clientHeight,
                       const std::string& fontFile, const std::string& boldFontFile) {
  if (clientWidth < kScreenColumns || clientHeight < 49) return false;
  FontLibrary library;
  if (!library.Open(fontFile, boldFontFile)) return false;
  if (!MakeDirectory(root, "\\hard disk\\TTFONTS")) return false;
  Surface surface;
  for (int fontClass = 0; fontClass < kAtlasSets; ++fontClass) {
    const CellFonts fonts = FitFontsToCell(library, clientWidth / kScreenColumns,
                                           AtlasCellHeight(fontClass, clientHeight));
    for (int k = 0; k < kAtlasCount; ++k) {
      DrawGlyphAtlas(fonts, k, surface);
      char name[64];
      AtlasFileName(static_cast<char>('A' + fontClass), k, name, sizeof name);
      const std::string path = root.Resolve(name);
      if (path.empty() || !WriteBmpFile(path, surface)) return false;
    }
  }
  return true;
}

}  // namespace pxterm
