// TrueType fonts for the text the terminal draws itself (status lines, the loading
// layout, setup, and the glyph atlases made before the terminal runs): a font is
// made once by height, width, weight and underline, and its glyphs are rendered
// into a cache when it is made, so drawing a character allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/drawing/Surface.h"

namespace pxterm {

constexpr int kWeightNormal = 400;
constexpr int kWeightBold = 700;

// What a font is made from, in the terms of a logical font: the cell height in
// pixels (ascent plus descent, internal leading included), the average character
// width in pixels (0: the face's own proportion at that height), weight 400 or 700,
// and underline.
struct FontRequest {
  int height = 0;
  int width = 0;
  int weight = kWeightNormal;
  bool underline = false;
};

class FontFaces;

// One font. Characters are bytes of the Windows-1252 code page; each one is drawn
// from the glyph cache made with the font.
class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontRequest& Request() const;
  int Height() const;        // cell height in pixels: ascent + descent
  int Ascent() const;        // baseline below the top of the cell, in pixels
  int AverageWidth() const;  // advance of a character, in pixels (the face is monospaced)
  // Advance of one character in pixels.
  int Advance(unsigned char ch) const;
  // Width in pixels of a string drawn with this font.
  int TextWidth(std::string_view text) const;
  // The pixels ch inks, relative to the top-left corner of its character box
  // (empty for a character without ink). Ink may reach outside the box.
  Rect InkBox(unsigned char ch) const;
  // The underline's first pixel row below the top of the character box, and its
  // thickness in pixel rows; it lies inside the box.
  int UnderlineTop() const;
  int UnderlineThickness() const;

  // Draws ch with its top-left cell corner at (x, y): text pixels blended from
  // textColour over backgroundColour by coverage; with opaque set, the character's
  // box (its advance × Height()) is filled with backgroundColour first. Only
  // pixels inside clip (and the surface) are touched.
  void DrawChar(Surface& surface, const Rect& clip, int x, int y, unsigned char ch,
                Colour textColour, Colour backgroundColour, bool opaque) const;

  struct Impl;

 private:
  friend class FontLibrary;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Owns the font rasteriser and the face files. Open the regular face once (the
// terminal's "lucon.ttf"); a bold face file is optional: without one, weight 700 is
// made by emboldening the regular outlines.
class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Loads the face files (Linux paths); false when the regular face cannot be used.
  // A bold path that cannot be used is ignored (emboldening takes its place).
  bool Open(const std::string& regularPath, const std::string& boldPath = std::string());
  bool IsOpen() const;

  // Makes a font; null when no face is open or the request has no height.
  std::unique_ptr<Font> CreateFont(const FontRequest& request) const;

 private:
  std::unique_ptr<FontFaces> faces_;
};

// DejaVu Sans Mono, regular and bold, where the system's font package keeps them
// (empty when absent). The regular face is the terminal's font file.
std::string SystemRegularFacePath();
std::string SystemBoldFacePath();

// Draws one character alone in the rectangle (x0, y0)–(x1, y1), right and bottom
// exclusive, as a device context draws a single-line string that is vertically
// centred and left-aligned with an opaque background: the character's box (its
// advance wide, the font's height tall, top at y0 + (cell height − font height) / 2)
// is filled with backgroundColour and the glyph drawn over it in textColour; nothing
// outside the rectangle changes, and the part of the rectangle outside the character
// box keeps its pixels (fill the cell first when it must all be background).
void DrawCharCell(Surface& surface, const Font& font, int x0, int y0, int x1, int y1,
                  unsigned char ch, Colour textColour, Colour backgroundColour);

// The same for a string: drawn on one line from the left edge, vertically centred,
// each character's box filled with the background, clipped to the rectangle.
// Control characters are drawn as the font draws them (no prefix processing).
void DrawText(Surface& surface, const Font& font, int x0, int y0, int x1, int y1,
              std::string_view text, Colour textColour, Colour backgroundColour);

}  // namespace pxterm
