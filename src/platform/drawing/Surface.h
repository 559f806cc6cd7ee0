// A 32-bit pixel surface in memory and the drawing operations the terminal uses on
// it: filled rectangles, lines, rectangle copies between surfaces and scrolling a
// band in place. Every operation clips to the surface and skips empty or inverted
// rectangles, so no call ever reads or writes outside the pixel buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "platform/drawing/Damage.h"
#include "platform/drawing/Rect.h"

namespace pxterm {

// A colour as 0x00RRGGBB.
using Colour = std::uint32_t;

constexpr Colour Rgb(int red, int green, int blue) {
  return (static_cast<Colour>(red & 0xFF) << 16) | (static_cast<Colour>(green & 0xFF) << 8) |
         static_cast<Colour>(blue & 0xFF);
}
constexpr int RedOf(Colour colour) { return static_cast<int>((colour >> 16) & 0xFF); }
constexpr int GreenOf(Colour colour) { return static_cast<int>((colour >> 8) & 0xFF); }
constexpr int BlueOf(Colour colour) { return static_cast<int>(colour & 0xFF); }

// Mixes foreground over background by coverage 0 (all background) … 255 (all foreground).
Colour BlendColour(Colour foreground, Colour background, int coverage);

constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kWhite = Rgb(255, 255, 255);

// Zeroed memory for pixels: a large block is mapped from the system as zero pages,
// so the parts of a surface never drawn on take no memory (the glyph atlases are
// drawn one colour set at a time). Out of memory ends the program, as new does.
void* AllocatePixels(std::size_t bytes);
void FreePixels(void* pixels, std::size_t bytes);

// The allocator of a surface's pixels: memory from AllocatePixels, already black,
// so making room for them writes nothing.
template <typename T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <typename U>
  PixelAllocator(const PixelAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocatePixels(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { FreePixels(p, n * sizeof(T)); }
  template <typename U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;  // left as allocated: zero
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const PixelAllocator<U>&) const { return true; }
  template <typename U>
  bool operator!=(const PixelAllocator<U>&) const { return false; }
};

// Pixels are 0x00RRGGBB, row-major, width pixels to a row, no padding, (0, 0) at the
// top left. A surface owns its pixels; it is made once and reused (only Resize
// allocates).
class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, Colour fill = kBlack);

  // Gives the surface a new size with every pixel set to fill. Negative sizes count
  // as 0. Black costs no memory until drawn on.
  void Resize(int width, int height, Colour fill = kBlack);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Colour* Pixels() { return pixels_.data(); }
  const Colour* Pixels() const { return pixels_.data(); }
  Colour* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const Colour* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }

  // One pixel; reading outside gives black, writing outside does nothing.
  Colour Pixel(int x, int y) const;
  void SetPixel(int x, int y, Colour colour);
  void Fill(Colour colour);

  // Fills x0 … x1 − 1, y0 … y1 − 1: what a rectangle drawn with a solid brush and a
  // one-pixel pen of the same colour covers on the panel (the pen runs inside the
  // right and bottom edges, so the right and bottom coordinates are exclusive).
  // An empty or inverted rectangle draws nothing.
  void FillRect(int x0, int y0, int x1, int y1, Colour colour);
  void FillRect(const Rect& rect, Colour colour) { FillRect(rect.x0, rect.y0, rect.x1, rect.y1, colour); }

  // A line from (x0, y0) towards (x1, y1), the end point excluded (as "move to,
  // line to"). Width 1 is any direction (Bresenham); a wider pen thickens
  // horizontal and vertical lines symmetrically about the line, the extra pixel of
  // an even width going below or right. Pixels outside the surface are skipped.
  void DrawLine(int x0, int y0, int x1, int y1, Colour colour, int width = 1);

  // Moves the pixels inside clip by dy rows (positive: down, negative: up). Only
  // pixels inside clip are read or written; the rows the band leaves uncovered keep
  // their old pixels (nothing is repainted). clip is first clipped to the surface.
  void ScrollBand(const Rect& clip, int dy);

  // From now on the surface notes which of its pixels change (the window surface
  // does, so that presenting copies only those; off-screen surfaces need not).
  // Drawing that writes the same colour a pixel already has is no change. The
  // whole surface counts as changed at first.
  void TrackDamage();
  const Damage& Damaged() const { return damage_; }
  void ClearDamage() { damage_.Clear(); }
  // For callers writing through Row(): notes that pixels of rect changed.
  void NoteChanged(const Rect& rect) {
    if (trackDamage_) damage_.Add(rect);
  }
  bool TracksDamage() const { return trackDamage_; }

 private:
  // Notes rows first … last (inclusive) of columns x0 … x1 − 1 as changed.
  void NoteRows(int x0, int x1, int first, int last) {
    if (first <= last) NoteChanged(Rect{x0, first, x1, last + 1});
  }
  friend void CopyRect(Surface&, int, int, int, int, const Surface&, int, int);

  int width_ = 0;
  int height_ = 0;
  std::vector<Colour, PixelAllocator<Colour>> pixels_;
  bool trackDamage_ = false;
  Damage damage_;
};

// Copies a width × height rectangle from source at (sx, sy) to dest at (dx, dy),
// plain source copy. The rectangle is clipped to both surfaces; source and dest may
// be the same surface, overlapping rectangles included.
void CopyRect(Surface& dest, int dx, int dy, int width, int height, const Surface& source,
              int sx, int sy);

// One tile of a run that CopyTileRun places side by side: the surface its image is
// in and the image's top-left pixel there.
struct TileSource {
  const Surface* source;
  int x;
  int y;
};

// Copies count tiles of width × height into one row of dest, tile k to
// (dx + k × width, dy): the same pixels as one CopyRect per tile. When every tile
// lies whole inside its source and the run whole inside dest (and no tile is read
// from dest), the run is copied a pixel row of every tile at a time, with no
// per-tile clipping; otherwise each tile goes through CopyRect.
void CopyTileRun(Surface& dest, int dx, int dy, int width, int height, const TileSource* tiles,
                 int count);

}  // namespace pxterm
