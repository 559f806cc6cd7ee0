// Bitmap files for surfaces: reading a device-independent bitmap file (direct
// colour, 16, 24 or 32 bits) into a surface, writing a surface as a 24-bit bitmap
// file, and writing a surface as PNG for screenshots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawing/Surface.h"

namespace pxterm {

// Copies the image of a whole bitmap file (14-byte file header "BM", 40-byte
// information header, pixel data at the header's offset, up to the header's file
// size) to dest at (0, 0), clipped to dest. False, with dest untouched, when the
// file is not such a bitmap: short headers, another header size, a depth other than
// 16, 24 or 32 bits, any compression (bit fields included: their masks would sit in
// the colour table, which is not read), no pixel data, a width or height that is not
// positive (a negative height is a top-down image) or above 32768, or pixel data
// shorter than the image the header describes. 16 bits are 5-5-5.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, Surface& dest);

// The same, reading the file at a Linux path.
bool ReadBmpFile(const std::string& path, Surface& dest);

// The surface as a 24-bit bottom-up bitmap file with a 40-byte information header.
std::vector<std::uint8_t> EncodeBmp(const Surface& source);
bool WriteBmpFile(const std::string& path, const Surface& source);

// The surface as an 8-bit RGB PNG file; false when the file cannot be written.
// Both writers replace the file whole or leave the old one.
bool WritePngFile(const std::string& path, const Surface& source);

}  // namespace pxterm
