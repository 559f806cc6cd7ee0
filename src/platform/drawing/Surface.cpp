// Pixel surfaces and their drawing operations. Every operation clips its rectangle
// to the surface first and returns when nothing is left, so hostile coordinates
// (huge, negative, inverted) never reach the pixel buffer.
#include "platform/drawing/Surface.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pxterm {

namespace {

// Clips rect to 0 … width − 1, 0 … height − 1; false when nothing is left.
bool ClipToSize(Rect& rect, int width, int height) {
  rect.x0 = std::max(rect.x0, 0);
  rect.y0 = std::max(rect.y0, 0);
  rect.x1 = std::min(rect.x1, width);
  rect.y1 = std::min(rect.y1, height);
  return !rect.Empty();
}

// Blocks this large are mapped, and so zero pages until written.
constexpr std::size_t kMappedPixels = 256 * 1024;

constexpr int kPixelBlock = 4;  // pixels moved at once by the tile copies
constexpr int kTilesAtOnce = 128;  // tiles of a run whose rows are copied together

// One pixel row of each of count tiles, side by side from to on; from[k] is the
// row of tile k. Width >= kPixelBlock is copied block by block, the last block
// overlapping the one before it when width is not a multiple of the block (source
// and destination never overlap). A copy of fixed size compiles to plain moves
// where one of a size known only at run time would call the library per tile;
// kBlocks fixed unrolls the row. kBlocks 0: any width, through the library.
template <int kBlocks>
void CopyTileRows(Colour* to, const Colour* const* from, int count, int width) {
  constexpr std::size_t kBytes = sizeof(Colour) * kPixelBlock;
  const int last = width - kPixelBlock;
  for (int k = 0; k < count; ++k, to += width) {
    if (kBlocks == 0) {
      std::memcpy(to, from[k], sizeof(Colour) * width);
      continue;
    }
    for (int b = 0; b + 1 < kBlocks; ++b) std::memcpy(to + b * kPixelBlock, from[k] + b * kPixelBlock, kBytes);
    std::memcpy(to + last, from[k] + last, kBytes);
  }
}

// Tiles of width × height side by side from to on, a pixel row of all of them at a
// time so that the destination is written in order; from[k] is the top-left pixel
// of tile k in a surface of fromStride[k] pixels to the row. The cell widths of
// common window sizes (4 to 24 pixels) have their own unrolled copies.
void CopyTiles(Colour* to, int toStride, const Colour** from, const int* fromStride, int count,
               int width, int height) {
  const int blocks = width < kPixelBlock ? 0 : (width + kPixelBlock - 1) / kPixelBlock;
  for (int row = 0; row < height; ++row, to += toStride) {
    switch (blocks) {
      case 1: CopyTileRows<1>(to, from, count, width); break;
      case 2: CopyTileRows<2>(to, from, count, width); break;
      case 3: CopyTileRows<3>(to, from, count, width); break;
      case 4: CopyTileRows<4>(to, from, count, width); break;
      case 5: CopyTileRows<5>(to, from, count, width); break;
      case 6: CopyTileRows<6>(to, from, count, width); break;
      default: CopyTileRows<0>(to, from, count, width); break;
    }
    for (int k = 0; k < count; ++k) from[k] += fromStride[k];
  }
}

// CopyTiles for a surface that notes its changes: a tile row equal to the one it
// would replace is left alone. Returns the part of the run (x from the run's left,
// y from its top) that changed.
Rect CopyChangedTiles(Colour* to, int toStride, const Colour** from, const int* fromStride,
                      int count, int width, int height) {
  const std::size_t bytes = sizeof(Colour) * width;
  int firstTile = count, lastTile = -1, firstRow = height, lastRow = -1;
  for (int row = 0; row < height; ++row, to += toStride) {
    for (int k = 0; k < count; ++k) {
      Colour* tileRow = to + k * width;
      if (std::memcmp(tileRow, from[k], bytes) != 0) {
        std::memcpy(tileRow, from[k], bytes);
        firstTile = std::min(firstTile, k);
        lastTile = std::max(lastTile, k);
        firstRow = std::min(firstRow, row);
        lastRow = row;
      }
      from[k] += fromStride[k];
    }
  }
  if (lastTile < 0) return Rect{};
  return Rect{firstTile * width, firstRow, (lastTile + 1) * width, lastRow + 1};
}

bool Contains(const Surface& surface, long long x, long long y, long long width, long long height) {
  return x >= 0 && y >= 0 && x + width <= surface.Width() && y + height <= surface.Height();
}

}  // namespace

Colour BlendColour(Colour foreground, Colour background, int coverage) {
  coverage = std::clamp(coverage, 0, 255);
  auto mix = [coverage](int f, int b) { return (f * coverage + b * (255 - coverage) + 127) / 255; };
  return Rgb(mix(RedOf(foreground), RedOf(background)),
             mix(GreenOf(foreground), GreenOf(background)),
             mix(BlueOf(foreground), BlueOf(background)));
}

void* AllocatePixels(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  void* pixels = nullptr;
  if (bytes >= kMappedPixels) {
    pixels = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED) pixels = nullptr;
  } else {
    pixels = std::calloc(1, bytes);
  }
  if (pixels == nullptr) std::abort();
  return pixels;
}

void FreePixels(void* pixels, std::size_t bytes) {
  if (pixels == nullptr) return;
  if (bytes == 0) bytes = 1;
  if (bytes >= kMappedPixels) {
    ::munmap(pixels, bytes);
  } else {
    std::free(pixels);
  }
}

Surface::Surface(int width, int height, Colour fill) { Resize(width, height, fill); }

void Surface::Resize(int width, int height, Colour fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  const std::size_t count = static_cast<std::size_t>(width_) * height_;
  if (fill == kBlack) {
    decltype(pixels_)().swap(pixels_);  // fresh memory is black already
    pixels_.resize(count);
  } else {
    pixels_.assign(count, fill);
  }
  NoteChanged(Rect{0, 0, width_, height_});
}

void Surface::TrackDamage() {
  trackDamage_ = true;
  damage_.Clear();
  NoteChanged(Rect{0, 0, width_, height_});
}

Colour Surface::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kBlack;
  return Row(y)[x];
}

void Surface::SetPixel(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || Row(y)[x] == colour) return;
  Row(y)[x] = colour;
  NoteChanged(Rect{x, y, x + 1, y + 1});
}

void Surface::Fill(Colour colour) { FillRect(0, 0, width_, height_, colour); }

void Surface::FillRect(int x0, int y0, int x1, int y1, Colour colour) {
  Rect rect{x0, y0, x1, y1};
  if (!ClipToSize(rect, width_, height_)) return;
  int first = rect.y1, last = rect.y0 - 1;
  for (int y = rect.y0; y < rect.y1; ++y) {
    Colour* row = Row(y);
    if (trackDamage_) {
      if (std::all_of(row + rect.x0, row + rect.x1, [colour](Colour c) { return c == colour; })) continue;
      first = std::min(first, y);
      last = y;
    }
    std::fill(row + rect.x0, row + rect.x1, colour);
  }
  NoteRows(rect.x0, rect.x1, first, last);
}

void Surface::DrawLine(int x0, int y0, int x1, int y1, Colour colour, int width) {
  if (width > 1 && (x0 == x1 || y0 == y1)) {
    // A thick pen: the line is a rectangle centred on it, the end point excluded.
    const int before = (width - 1) / 2;
    const int after = width / 2;
    if (y0 == y1) {
      if (x0 == x1) return;
      const int left = x0 < x1 ? x0 : x1 + 1;
      const int right = x0 < x1 ? x1 : x0 + 1;
      FillRect(left, y0 - before, right, y0 + after + 1, colour);
    } else {
      const int top = y0 < y1 ? y0 : y1 + 1;
      const int bottom = y0 < y1 ? y1 : y0 + 1;
      FillRect(x0 - before, top, x0 + after + 1, bottom, colour);
    }
    return;
  }
  // Bresenham from the start point, stopping before the end point.
  const long dx = std::labs(static_cast<long>(x1) - x0);
  const long dy = -std::labs(static_cast<long>(y1) - y0);
  const int stepX = x0 < x1 ? 1 : -1;
  const int stepY = y0 < y1 ? 1 : -1;
  long error = dx + dy;
  long x = x0;
  long y = y0;
  Rect changed;
  while (x != x1 || y != y1) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_ && Row(static_cast<int>(y))[x] != colour) {
      Row(static_cast<int>(y))[x] = colour;
      const int px = static_cast<int>(x), py = static_cast<int>(y);
      changed = UnionOf(changed, Rect{px, py, px + 1, py + 1});
    }
    const long doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x += stepX;
    }
    if (doubled <= dx) {
      error += dx;
      y += stepY;
    }
  }
  NoteChanged(changed);
}

void Surface::ScrollBand(const Rect& clip, int dy) {
  Rect band = clip;
  if (!ClipToSize(band, width_, height_) || dy == 0) return;
  const int bandHeight = band.y1 - band.y0;
  if (dy >= bandHeight || -dy >= bandHeight) return;  // everything leaves the band
  const std::size_t bytes = static_cast<std::size_t>(band.x1 - band.x0) * sizeof(Colour);
  int first = band.y1, last = band.y0 - 1;
  auto moveRow = [&](int y) {
    Colour* to = Row(y) + band.x0;
    const Colour* from = Row(y - dy) + band.x0;
    if (trackDamage_) {
      if (std::memcmp(to, from, bytes) == 0) return;
      first = std::min(first, y);
      last = std::max(last, y);
    }
    std::memmove(to, from, bytes);
  };
  if (dy > 0) {
    for (int y = band.y1 - 1; y >= band.y0 + dy; --y) moveRow(y);
  } else {
    for (int y = band.y0; y < band.y1 + dy; ++y) moveRow(y);
  }
  NoteRows(band.x0, band.x1, first, last);
}

void CopyRect(Surface& dest, int dx, int dy, int width, int height, const Surface& source,
              int sx, int sy) {
  // Work in 64 bits so that huge offsets cannot overflow while clipping.
  long long left = 0, top = 0, right = width, bottom = height;  // offsets into the rectangle
  left = std::max({left, -static_cast<long long>(dx), -static_cast<long long>(sx)});
  top = std::max({top, -static_cast<long long>(dy), -static_cast<long long>(sy)});
  right = std::min({right, static_cast<long long>(dest.Width()) - dx,
                    static_cast<long long>(source.Width()) - sx});
  bottom = std::min({bottom, static_cast<long long>(dest.Height()) - dy,
                     static_cast<long long>(source.Height()) - sy});
  if (right <= left || bottom <= top) return;
  const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(Colour);
  const bool upwards = &dest == &source && dy > sy;  // overlapping: copy bottom row first
  int first = dest.Height(), last = -1;
  for (long long i = 0; i < bottom - top; ++i) {
    const long long row = upwards ? bottom - 1 - i : top + i;
    const int destRow = static_cast<int>(dy + row);
    Colour* to = dest.Row(destRow) + (dx + left);
    const Colour* from = source.Row(static_cast<int>(sy + row)) + (sx + left);
    if (dest.trackDamage_) {
      if (std::memcmp(to, from, bytes) == 0) continue;
      first = std::min(first, destRow);
      last = std::max(last, destRow);
    }
    std::memmove(to, from, bytes);
  }
  dest.NoteRows(static_cast<int>(dx + left), static_cast<int>(dx + right), first, last);
}

void CopyTileRun(Surface& dest, int dx, int dy, int width, int height, const TileSource* tiles,
                 int count) {
  if (count <= 0 || width <= 0 || height <= 0) return;
  bool whole = Contains(dest, dx, dy, static_cast<long long>(width) * count, height);
  for (int k = 0; k < count && whole; ++k) {
    whole = tiles[k].source != &dest && Contains(*tiles[k].source, tiles[k].x, tiles[k].y, width, height);
  }
  if (!whole) {
    for (int k = 0; k < count; ++k) {
      const long long x = dx + static_cast<long long>(k) * width;
      if (x > dest.Width()) break;
      CopyRect(dest, static_cast<int>(x), dy, width, height, *tiles[k].source, tiles[k].x, tiles[k].y);
    }
    return;
  }
  const Colour* from[kTilesAtOnce];
  int fromStride[kTilesAtOnce];
  for (int first = 0; first < count; first += kTilesAtOnce) {
    const int chunk = count - first < kTilesAtOnce ? count - first : kTilesAtOnce;
    for (int k = 0; k < chunk; ++k) {
      const TileSource& tile = tiles[first + k];
      from[k] = tile.source->Row(tile.y) + tile.x;
      fromStride[k] = tile.source->Width();
    }
    const int x0 = dx + first * width;
    if (!dest.TracksDamage()) {
      CopyTiles(dest.Row(dy) + x0, dest.Width(), from, fromStride, chunk, width, height);
      continue;
    }
    const Rect changed =
        CopyChangedTiles(dest.Row(dy) + x0, dest.Width(), from, fromStride, chunk, width, height);
    if (!changed.Empty()) {
      dest.NoteChanged(Rect{x0 + changed.x0, dy + changed.y0, x0 + changed.x1, dy + changed.y1});
    }
  }
}

}  // namespace pxterm
