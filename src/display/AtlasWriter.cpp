// Draws and writes the glyph atlases: for each font class, twelve surfaces of the
// client size (three per style), each holding its colour pairs' 96 glyphs at the
// positions the renderer looks them up.
#include "display/AtlasWriter.h"

#include <cstdio>
#include <memory>

#include "display/Display.h"
#include "display/GlyphAtlas.h"
#include "platform/drawing/Bitmap.h"

namespace pxterm {

namespace {

constexpr int kLinesOfClass[3] = {kBaseLines, 44, 49};

}  // namespace

void DrawGlyphAtlas(const FontLibrary& library, int fontClass, int k, int clientWidth,
                    int clientHeight, Surface& surface) {
  surface.Resize(clientWidth, clientHeight, kBlack);
  const int lines = kLinesOfClass[fontClass < 0 || fontClass > 2 ? 0 : fontClass];
  const int cellWidth = clientWidth / kScreenColumns;
  const int cellHeight = clientHeight / lines;
  const int style = k / 3;
  const std::unique_ptr<Font> font = library.CreateFont(DisplayFontRequest(fontClass, style));
  for (int fg = 0; fg < kColourCount; ++fg) {
    for (int bg = 0; bg < kColourCount; ++bg) {
      if (fg == bg || ColourPairTable(fg, bg).atlas + 3 * style != k) continue;
      for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        const GlyphLocation at = GlyphSource(style, fg, bg, glyph, cellWidth, cellHeight);
        const int x1 = at.x + cellWidth;
        const int y1 = at.y + cellHeight;
        surface.FillRect(at.x, at.y, x1, y1, ColourOf(bg));
        // DEL has no picture; it shows as a space (underlined in those styles).
        const unsigned char ch = glyph == kGlyphCount - 1 ? ' ' : static_cast<unsigned char>(0x20 + glyph);
        if (font) DrawCharCell(surface, *font, at.x, at.y, x1, y1, ch, ColourOf(fg), ColourOf(bg));
      }
    }
  }
}

bool WriteGlyphAtlases(const RootFolder& root, int clientWidth, int clientHeight,
                       const std::string& fontFile, const std::string& boldFontFile) {
  if (clientWidth < kScreenColumns || clientHeight < 49) return false;
  FontLibrary library;
  if (!library.Open(fontFile, boldFontFile)) return false;
  if (!MakeDirectory(root, "\\hard disk\\TTFONTS")) return false;
  Surface surface;
  for (int fontClass = 0; fontClass < 3; ++fontClass) {
    for (int k = 0; k < kAtlasCount; ++k) {
      DrawGlyphAtlas(library, fontClass, k, clientWidth, clientHeight, surface);
      char name[64];
      AtlasFileName(static_cast<char>('A' + fontClass), k, name, sizeof name);
      const std::string path = root.Resolve(name);
      if (path.empty() || !WriteBmpFile(path, surface)) return false;
    }
  }
  return true;
}

}  // namespace pxterm
