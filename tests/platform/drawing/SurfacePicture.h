// Small pictures of surfaces for pixel tests: a surface of a few pixels is drawn as
// rows of characters ('.' background, '#' the drawing colour, '?' anything else),
// so an expected result reads like the pixels it stands for.
#pragma once

#include <string>

#include "platform/drawing/Surface.h"

namespace pxterm::testing {

constexpr Colour kPaper = Rgb(0, 0, 0x80);
constexpr Colour kInk = Rgb(0xFF, 0xC0, 0);

inline std::string Picture(const Surface& surface) {
  std::string text;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      const Colour c = surface.Pixel(x, y);
      text += c == kPaper ? '.' : c == kInk ? '#' : '?';
    }
    text += '\n';
  }
  return text;
}

// Rows joined with newlines: Rows({"..#", "..."}) is "..#\n...\n".
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string text;
  for (const char* row : rows) text += std::string(row) + '\n';
  return text;
}

// A surface whose pixels are numbered by position (x + 100 y), for copies.
inline Surface NumberedSurface(int width, int height) {
  Surface surface(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) surface.SetPixel(x, y, static_cast<Colour>(x + 100 * y));
  }
  return surface;
}

}  // namespace pxterm::testing
