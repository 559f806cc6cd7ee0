// Making the glyph atlas files: every printable character in each colour pair and
// style, drawn with the terminal's fonts at the cell size of a client area, written
// as the bitmaps the display loads. Used by pxterm-mkatlas and by the data folder
// preparation.
#pragma once

#include <string>

#include "platform/Files.h"
#include "platform/drawing/Font.h"
#include "platform/drawing/Surface.h"

namespace pxterm {

// Draws atlas k (0 … 11) of one font class (0: 26 lines, 1: 44, 2: 49) for a
// client area of width × height with fonts made from library, into surface.
void DrawGlyphAtlas(const FontLibrary& library, int fontClass, int k, int clientWidth,
                    int clientHeight, Surface& surface);

// Writes "\hard disk\TTFONTS\bitA0.bmp" … "bitC11.bmp" under root: letter A for 26
// lines, B for 44 and C for 49. boldFontFile may be empty (bold is then made by
// emboldening). False when the font cannot be used or a file cannot be written.
bool WriteGlyphAtlases(const RootFolder& root, int clientWidth, int clientHeight,
                       const std::string& fontFile, const std::string& boldFontFile);

}  // namespace pxterm
