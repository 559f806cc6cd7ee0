// Fonts made with FreeType so that they measure like the panel's logical fonts: the
// requested height is the whole cell (the face's Windows ascent plus descent), the
// requested width is the advance of every character. All 256 glyphs of a font are
// rendered into one coverage buffer when the font is made.
#include "platform/drawing/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Files.h"

namespace pxterm {

namespace {

// FontLibrary loads a regular and an optional bold face into memory, and CreateFont scales one of
// them to the requested cell, renders all the characters and hands back a Font that owns the
// result. A Font keeps no pointer to a face, so drawing never goes back to FreeType. The faces are
// shared by all CreateFont calls, and each call sets the size anew before it renders. Drawing
// blends the stored coverage into a surface within a clip rectangle, and the two text functions at
// the end place characters in a box on top of that.
constexpr char kFontFolder[] = "/usr/share/fonts/truetype/dejavu/";

// Windows-1252 characters 0x80 to 0x9F as Unicode (0: not assigned).
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
    0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Bytes outside 0x80..0x9F stand for themselves: 0x41 stays 0x41, while 0x80 becomes 0x20AC. A
// result of 0, from an unassigned code or from byte 0 itself, makes RenderGlyph leave the glyph
// empty.
std::uint32_t UnicodeOf(unsigned char ch) {
  if (ch >= 0x80 && ch < 0xA0) return kCp1252High[ch - 0x80];
  return ch;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Where one rendered character lies in its cell and in the coverage buffer. Its rows are stored
// without padding, width bytes each. The default, with no width and no rows, is a character that
// draws nothing; left can be negative when a glyph starts before its cell.
struct GlyphImage {
  int left = 0;   // from the cell's left edge
  int top = 0;    // from the cell's top edge
  int width = 0;
  int rows = 0;
  std::size_t offset = 0;  // into the font's coverage buffer
  Rect ink;                // the pixels with coverage, from the cell's top-left
};

// The smallest rectangle holding every pixel of the image with coverage.
Rect TightInk(const GlyphImage& image, const std::uint8_t* coverage) {
  // Starts inside out, so that the first covered pixel sets all four sides: in an image of 5 by 7,
  // a lone pixel at (2, 3) gives 2, 3, 3, 4. Without any coverage it stays inside out and counts
  // as empty.
  Rect ink{image.width, image.rows, 0, 0};
  for (int y = 0; y < image.rows; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (coverage[static_cast<std::size_t>(y) * image.width + x] == 0) continue;
      ink = Rect{std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1),
                 std::max(ink.y1, y + 1)};
    }
  }
  if (ink.Empty()) return Rect{};
  return Rect{image.left + ink.x0, image.top + ink.y0, image.left + ink.x1, image.top + ink.y1};
}

}  // namespace

// Owns the FreeType library, its faces and the bytes behind them. The destructor body runs before
// the members are destroyed, so the faces are released while the library and their font data still
// exist.
class FontFaces {
 public:
  ~FontFaces() {
    if (bold != nullptr) FT_Done_Face(bold);
    if (regular != nullptr) FT_Done_Face(regular);
    if (library != nullptr) FT_Done_FreeType(library);
  }
  FT_Library library = nullptr;
  FT_Face regular = nullptr;
  FT_Face bold = nullptr;
  // The font files' bytes, which FreeType reads from memory as long as its faces live.
  std::vector<FT_Byte> regularBytes;
  std::vector<FT_Byte> boldBytes;
};

namespace {

// A font file is read through the file layer, so that a FIFO or a device in its
// place is refused at once rather than blocking FreeType's own open.
constexpr std::size_t kLargestFontFile = 64u << 20;

// Appends the file to *bytes and opens its first face from there. The vector must not change
// afterwards, as the face keeps reading its storage. On false *face may still be set, when the
// font opened but cannot be scaled; the owner then has to release it.
bool OpenFace(FT_Library library, const std::string& path, std::vector<FT_Byte>* bytes,
              FT_Face* face) {
  File file = File::OpenReadPath(path);
  if (!file.IsOpen()) return false;
  FT_Byte block[65536];
  while (std::size_t count = file.Read(block, sizeof block)) {
    if (bytes->size() + count > kLargestFontFile) return false;
    bytes->insert(bytes->end(), block, block + count);
  }
  if (file.HasError() || bytes->empty()) return false;
  const auto size = static_cast<FT_Long>(bytes->size());
  return FT_New_Memory_Face(library, bytes->data(), size, 0, face) == 0 && FT_IS_SCALABLE(*face);
}

}  // namespace

// All that a finished font needs for drawing, in pixels. The ascent is the distance from the top
// of the cell to the baseline, and underlineTop is also counted from the top of the cell.
struct Font::Impl {
  FontRequest request;
  int ascent = 0;
  int advance = 0;
  int underlineTop = 0;
  int underlineThickness = 1;
  GlyphImage glyphs[256];
  std::vector<std::uint8_t> coverage;
};

namespace {

// The face's vertical extent in font units, as the panel measures a cell.
void WindowsExtent(FT_Face face, int* ascent, int* descent) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // A font may lack this table or leave both values at zero. The general face metrics then take
  // over; their descender is negative below the baseline, hence the change of sign, so that both
  // branches give a descent counted downwards.
  if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
    *ascent = os2->usWinAscent;
    *descent = os2->usWinDescent;
  } else {
    *ascent = face->ascender;
    *descent = -face->descender;
  }
}

// The digit 0 stands for the width of every character, which suits a fixed-width face. If it is
// missing or has no advance, the face's widest advance is used, and at least 1, because CreateFont
// divides by the result.
int AdvanceUnits(FT_Face face) {
  FT_Fixed advance = 0;
  const FT_UInt index = FT_Get_Char_Index(face, '0');
  if (index != 0 && FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) == 0 && advance > 0) {
    return static_cast<int>(advance);
  }
  return std::max<int>(face->max_advance_width, 1);
}

// Renders one glyph into impl's buffer; a glyph that fails stays empty.
void RenderGlyph(FT_Face face, bool embolden, int strength, unsigned char ch, Font::Impl& impl) {
  GlyphImage& image = impl.glyphs[ch];
  const std::uint32_t unicode = UnicodeOf(ch);
  // Returning early leaves the default image, so DrawChar still paints the background and the
  // underline over a full advance but no ink.
  if (unicode == 0 || FT_Load_Char(face, unicode, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return;
  FT_GlyphSlot slot = face->glyph;
  // The strength applies across only: the strokes get wider while the glyph's height, and with it
  // the fit in the cell, stays the same. It has to happen on the outline, before it is turned into
  // pixels.
  if (embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Outline_EmboldenXY(&slot->outline, strength, 0);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_Bitmap& bitmap = slot->bitmap;
  image.left = slot->bitmap_left;
  // FreeType counts bitmap_top upwards from the baseline, the cell counts downwards from its top:
  // with an ascent of 19, a glyph reaching 14 pixels above the baseline starts at row 5.
  image.top = impl.ascent - slot->bitmap_top;
  image.width = static_cast<int>(bitmap.width);
  image.rows = static_cast<int>(bitmap.rows);
  // An offset is kept, not a pointer, because growing the buffer for a later glyph can move it.
  image.offset = impl.coverage.size();
  impl.coverage.resize(image.offset + static_cast<std::size_t>(image.width) * image.rows);
  for (int y = 0; y < image.rows; ++y) {
    // FreeType's rows lie pitch bytes apart, which can be more than the width, so they are copied
    // one by one into the packed layout that TightInk and DrawChar index by width.
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    std::copy(row, row + image.width,
              impl.coverage.begin() + image.offset + static_cast<std::size_t>(y) * image.width);
  }
  image.ink = TightInk(image, impl.coverage.data() + image.offset);
}

}  // namespace

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;
const FontRequest& Font::Request() const { return impl_->request; }
int Font::Height() const { return impl_->request.height; }
int Font::Ascent() const { return impl_->ascent; }
int Font::AverageWidth() const { return impl_->advance; }
// The same for every character, whatever its glyph measures. DrawChar, TextWidth and DrawText all
// step by it, so that columns line up.
int Font::Advance(unsigned char) const { return impl_->advance; }

Rect Font::InkBox(unsigned char ch) const { return impl_->glyphs[ch].ink; }

int Font::UnderlineTop() const { return impl_->underlineTop; }
int Font::UnderlineThickness() const { return impl_->underlineThickness; }

int Font::TextWidth(std::string_view text) const {
  int width = 0;
  for (char ch : text) width += Advance(static_cast<unsigned char>(ch));
  return width;
}

// Paints in three layers: the background over advance by height if opaque, the glyph, then the
// underline. The glyph is held back by the clip and the surface but not by its own cell, so ink
// that overhangs the cell is drawn too.
void Font::DrawChar(Surface& surface, const Rect& clip, int x, int y, unsigned char ch,
                    Colour textColour, Colour backgroundColour, bool opaque) const {
  // The clip is cut to the surface first, which keeps the direct writes through Row below within
  // bounds for any x and y.
  Rect area{std::max(clip.x0, 0), std::max(clip.y0, 0), std::min(clip.x1, surface.Width()),
            std::min(clip.y1, surface.Height())};
  if (area.Empty()) return;
  auto fillClipped = [&](int fx0, int fy0, int fx1, int fy1, Colour colour) {
    surface.FillRect(std::max(fx0, area.x0), std::max(fy0, area.y0), std::min(fx1, area.x1),
                     std::min(fy1, area.y1), colour);
  };
  const int advance = Advance(ch);
  if (opaque) fillClipped(x, y, x + advance, y + Height(), backgroundColour);
  const GlyphImage& image = impl_->glyphs[ch];
  const int left = x + image.left;
  const int top = y + image.top;
  const int gy0 = std::max(top, area.y0), gy1 = std::min(top + image.rows, area.y1);
  const int gx0 = std::max(left, area.x0), gx1 = std::min(left + image.width, area.x1);
  bool inked = false;
  for (int py = gy0; py < gy1; ++py) {
    const std::uint8_t* cover = impl_->coverage.data() + image.offset +
                                static_cast<std::size_t>(py - top) * image.width;
    Colour* row = surface.Row(py);
    for (int px = gx0; px < gx1; ++px) {
      const int c = cover[px - left];
      if (c == 0) continue;
      // Full coverage takes the text colour as it is; partial coverage mixes it with what the row
      // holds now, which is the background just filled when opaque and the older picture
      // otherwise.
      const Colour ink = c == 255 ? textColour : BlendColour(textColour, row[px], c);
      inked |= ink != row[px];
      row[px] = ink;
    }
  }
  // Glyph pixels are written straight into the row, so the change has to be noted here. Redrawing
  // the same ink over itself without a background changes no pixel and notes nothing.
  if (inked) surface.NoteChanged(Rect{gx0, gy0, gx1, gy1});
  if (impl_->request.underline) {
    const int underlineY = y + impl_->underlineTop;
    fillClipped(x, underlineY, x + advance, underlineY + impl_->underlineThickness, textColour);
  }
}

FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;

// The new faces are put in place only once the regular one has opened; on failure the library
// keeps the faces it had, if any.
bool FontLibrary::Open(const std::string& regularPath, const std::string& boldPath) {
  auto faces = std::make_unique<FontFaces>();
  if (FT_Init_FreeType(&faces->library) != 0) return false;
  if (!OpenFace(faces->library, regularPath, &faces->regularBytes, &faces->regular)) return false;
  // A bold face that cannot be used does not fail the call. It is released and set to null, which
  // is what makes CreateFont thicken the regular face instead.
  if (!boldPath.empty() && !OpenFace(faces->library, boldPath, &faces->boldBytes, &faces->bold)) {
    if (faces->bold != nullptr) FT_Done_Face(faces->bold);
    faces->bold = nullptr;
  }
  faces_ = std::move(faces);
  return true;
}

bool FontLibrary::IsOpen() const { return faces_ != nullptr; }

// Gives nullptr when no faces are open, the height is outside 1..1000 or the width outside
// 0..1000. A width of 0 means the face's natural proportions at that height.
std::unique_ptr<Font> FontLibrary::CreateFont(const FontRequest& request) const {
  if (faces_ == nullptr || request.height <= 0 || request.height > 1000 || request.width < 0 ||
      request.width > 1000) {
    return nullptr;
  }
  const bool bold = request.weight >= kWeightBold;
  FT_Face face = bold && faces_->bold != nullptr ? faces_->bold : faces_->regular;
  const bool embolden = bold && faces_->bold == nullptr;
  int ascentUnits = 0, descentUnits = 0;
  WindowsExtent(face, &ascentUnits, &descentUnits);
  const double unitsPerEm = face->units_per_EM;
  // Pixels per font unit, chosen so that ascent plus descent fill the height: with 1900 and 500
  // units and a height of 24 it is 0.01, which puts the baseline at 19.
  const double yScale = static_cast<double>(request.height) / (ascentUnits + descentUnits);
  const int advanceUnits = AdvanceUnits(face);
  // The width has a scale of its own, so a cell can be narrower or wider than the design. With an
  // advance of 1200 units, a width of 10 gives 10 / 1200 across, while a width of 0 takes over the
  // vertical scale.
  const double xScale =
      request.width > 0 ? static_cast<double>(request.width) / advanceUnits : yScale;
  // Sizes are in 64ths of a point, and at the 72 dots per inch passed below a point is one pixel.
  // An em of 2000 units at a scale of 0.01 is 20 pixels, so 1280.
  const auto xSize = static_cast<FT_F26Dot6>(std::lround(xScale * unitsPerEm * 64));
  const auto ySize = static_cast<FT_F26Dot6>(std::lround(yScale * unitsPerEm * 64));
  if (FT_Set_Char_Size(face, std::max<FT_F26Dot6>(xSize, 1), std::max<FT_F26Dot6>(ySize, 1), 72,
                       72) != 0) {
    return nullptr;
  }
  auto impl = std::make_unique<Font::Impl>();
  impl->request = request;
  impl->ascent = static_cast<int>(std::lround(ascentUnits * yScale));
  // A requested width is used as it stands, so rounding cannot make the columns drift from the
  // caller's grid.
  impl->advance = request.width > 0 ? request.width
                                    : std::max(1, static_cast<int>(std::lround(advanceUnits * xScale)));
  impl->underlineThickness =
      std::max(1, static_cast<int>(std::lround(face->underline_thickness * yScale)));
  const int below = std::max(1, static_cast<int>(std::lround(-face->underline_position * yScale)));
  // Kept inside the cell: with an ascent of 22, an underline 3 below the baseline and 1 thick
  // would start at 25, so in a height of 24 it moves up to 23.
  impl->underlineTop = std::min(impl->ascent + below, request.height - impl->underlineThickness);
  // In 64ths of a pixel: one pixel up to a height of 24, then growing with the height, so that 48
  // gives 128, two pixels.
  const int strength = std::max(64, request.height * 64 / 24);
  for (int ch = 0; ch < 256; ++ch) {
    RenderGlyph(face, embolden, strength, static_cast<unsigned char>(ch), *impl);
  }
  return std::unique_ptr<Font>(new Font(std::move(impl)));
}

std::string SystemRegularFacePath() {
  const std::string path = std::string(kFontFolder) + "DejaVuSansMono.ttf";
  return FileExists(path) ? path : std::string();
}

// An empty result can be passed to Open as its bold path, which then goes without a bold face.
std::string SystemBoldFacePath() {
  const std::string path = std::string(kFontFolder) + "DejaVuSansMono-Bold.ttf";
  return FileExists(path) ? path : std::string();
}

void DrawCharCell(Surface& surface, const Font& font, int x0, int y0, int x1, int y1,
                  unsigned char ch, Colour textColour, Colour backgroundColour) {
  // Centres the font in the box: 20 rows and a height of 16 leave 2 above. A taller font gives a
  // negative offset, and the clip cuts it at the top and the bottom. Background is painted over
  // the font's height and advance, not over the rest of the box.
  const int top = y0 + ((y1 - y0) - font.Height()) / 2;
  font.DrawChar(surface, Rect{x0, y0, x1, y1}, x0, top, ch, textColour, backgroundColour, true);
}

void DrawText(Surface& surface, const Font& font, int x0, int y0, int x1, int y1,
              std::string_view text, Colour textColour, Colour backgroundColour) {
  const int top = y0 + ((y1 - y0) - font.Height()) / 2;
  const Rect clip{x0, y0, x1, y1};
  int x = x0;
  for (char ch : text) {
    // Stops at the first character that would begin past the right edge; one that begins before it
    // is cut by the clip. Each character fills its own background, so it covers ink hanging over
    // from the one before, and the space after the last character is left as it was.
    if (x >= x1) break;
    const auto byte = static_cast<unsigned char>(ch);
    font.DrawChar(surface, clip, x, top, byte, textColour, backgroundColour, true);
    x += font.Advance(byte);
  }
}

}  // namespace pxterm
