// Bitmap files for surfaces. Every size in a bitmap header is checked against the
// bytes actually present before a pixel is read, in 64-bit arithmetic, so a header
// that lies (huge, negative, truncated) is refused instead of read past.
#include "platform/drawing/Bitmap.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/Files.h"

namespace pxterm {

namespace {

// Little-endian byte helpers serve both directions. Decoding pulls the header fields out of raw
// bytes, settles whether the image fits in them, then converts row by row into a surface; encoding
// lays out headers and rows in one buffer. The file functions wrap these: a file is loaded whole
// before it is decoded, and the output is encoded in full before its file is opened. The PNG
// writer packs the pixels itself and leaves the format to libpng. No state is kept between calls.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::int64_t kMaxSide = 32768;
// Counts the whole file, headers included: a 32-bit image of 8192 by 8192 has exactly this many
// pixel bytes, so with its headers ReadBmpFile refuses it, although DecodeBmp sets no such limit.
constexpr long kMaxFileSize = 256L * 1024 * 1024;

std::uint32_t U16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) {
  // The top byte is made unsigned before the shift, because a byte of 128 or more shifted by 24
  // does not fit a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

Colour PixelAt(const std::uint8_t* p, int bitsPerPixel) {
  if (bitsPerPixel == 16) {
    const std::uint32_t v = U16(p);  // x-5-5-5: each channel widened to 8 bits
    // Repeating each channel's top three bits at the bottom stretches 0..31 over the full 0..255:
    // 31 becomes 248 | 7 = 255, 16 becomes 128 | 4 = 132, and 0 stays 0.
    const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    return Rgb((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
  }
  return Rgb(p[2], p[1], p[0]);  // blue, green, red (and a fourth byte that is ignored)
}

}  // namespace

bool DecodeBmp(const std::uint8_t* data, std::size_t size, Surface& dest) {
  if (data == nullptr || size < kFileHeaderSize + kInfoHeaderSize) return false;
  if (U16(data) != 0x4D42) return false;  // "BM"
  const std::uint32_t fileSize = U32(data + 2);
  const std::uint32_t dataOffset = U32(data + 10);
  const std::uint8_t* info = data + kFileHeaderSize;
  if (U32(info) != kInfoHeaderSize) return false;
  // Both sides are read as signed 32-bit numbers, then widened: 0xFFFFFFFF is -1, and negating the
  // lowest 32-bit height further down cannot overflow.
  const auto width = static_cast<std::int64_t>(static_cast<std::int32_t>(U32(info + 4)));
  const auto height = static_cast<std::int64_t>(static_cast<std::int32_t>(U32(info + 8)));
  const int bitsPerPixel = static_cast<int>(U16(info + 14));
  if (U32(info + 16) != 0) return false;  // compressed or bit fields
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return false;
  // The pixel data runs from its offset to the file size the header gives; those
  // bytes must all be present, and there must be some.
  if (fileSize > size || dataOffset < kFileHeaderSize + kInfoHeaderSize || fileSize <= dataOffset) {
    return false;
  }
  const std::int64_t rows = height < 0 ? -height : height;
  if (width <= 0 || width > kMaxSide || rows == 0 || rows > kMaxSide) return false;
  // Rows are padded to a multiple of four bytes. Five pixels of 24 bits are 120 bits: (120 + 31) /
  // 32 = 4 words, so 16 bytes.
  const std::int64_t stride = (width * bitsPerPixel + 31) / 32 * 4;
  // The subtraction cannot wrap, since the offset was checked to lie below the file size. The
  // product can reach 32768 * 4 * 32768 = 2^32, one more than 32 bits hold. From here on every row
  // of the image is known to be present.
  if (stride * rows > static_cast<std::int64_t>(fileSize - dataOffset)) return false;
  const std::uint8_t* pixels = data + dataOffset;
  const int bytesPerPixel = bitsPerPixel / 8;
  const int copyWidth = static_cast<int>(std::min<std::int64_t>(width, dest.Width()));
  const int copyRows = static_cast<int>(std::min<std::int64_t>(rows, dest.Height()));
  for (int y = 0; y < copyRows; ++y) {
    // Clipping keeps the top of the picture, not the start of the file: with 10 stored rows and a
    // surface of 4, a bottom-up file is read at rows 9, 8, 7 and 6.
    const std::int64_t fileRow = height > 0 ? rows - 1 - y : y;  // bottom-up unless negative
    const std::uint8_t* source = pixels + fileRow * stride;
    Colour* row = dest.Row(y);
    for (int x = 0; x < copyWidth; ++x) row[x] = PixelAt(source + x * bytesPerPixel, bitsPerPixel);
  }
  return true;
}

bool ReadBmpFile(const std::string& path, Surface& dest) {
  File file = File::OpenReadPath(path);
  std::vector<std::uint8_t> bytes;
  std::uint8_t block[65536];
  // A count of zero ends the loop at the end of the file and on a failed read alike, so HasError
  // is asked afterwards to keep a partly read file from being decoded.
  while (std::size_t count = file.Read(block, sizeof block)) {
    if (bytes.size() + count > static_cast<std::size_t>(kMaxFileSize)) return false;
    bytes.insert(bytes.end(), block, block + count);
  }
  return !file.HasError() && !bytes.empty() && DecodeBmp(bytes.data(), bytes.size(), dest);
}

std::vector<std::uint8_t> EncodeBmp(const Surface& source) {
  const std::size_t width = source.Width(), height = source.Height();
  const std::size_t stride = (width * 3 + 3) / 4 * 4;
  const std::size_t offset = kFileHeaderSize + kInfoHeaderSize;
  // The zero fill supplies what is not written below: the compression field, which DecodeBmp
  // requires to be zero, and the padding at the end of each row.
  std::vector<std::uint8_t> bytes(offset + stride * height, 0);
  std::uint8_t* header = bytes.data();
  Put16(header, 0x4D42);
  Put32(header + 2, static_cast<std::uint32_t>(bytes.size()));
  Put32(header + 10, static_cast<std::uint32_t>(offset));
  std::uint8_t* info = header + kFileHeaderSize;
  Put32(info, kInfoHeaderSize);
  Put32(info + 4, static_cast<std::uint32_t>(width));
  Put32(info + 8, static_cast<std::uint32_t>(height));  // positive: bottom-up
  Put16(info + 12, 1);                                  // planes
  Put16(info + 14, 24);                                 // bits per pixel
  Put32(info + 20, static_cast<std::uint32_t>(stride * height));
  Put32(info + 24, 2835);  // 72 dots per inch, in dots per metre
  Put32(info + 28, 2835);
  for (std::size_t y = 0; y < height; ++y) {
    const Colour* row = source.Row(static_cast<int>(y));
    // The surface's top row goes last in the file, matching the positive height in the header.
    std::uint8_t* out = bytes.data() + offset + (height - 1 - y) * stride;
    for (std::size_t x = 0; x < width; ++x) {
      out[3 * x] = static_cast<std::uint8_t>(BlueOf(row[x]));
      out[3 * x + 1] = static_cast<std::uint8_t>(GreenOf(row[x]));
      out[3 * x + 2] = static_cast<std::uint8_t>(RedOf(row[x]));
    }
  }
  return bytes;
}

bool WriteBmpFile(const std::string& path, const Surface& source) {
  const std::vector<std::uint8_t> bytes = EncodeBmp(source);
  ReplacingFile file(path);
  if (!file.IsOpen()) return false;
  file.Write(bytes.data(), bytes.size());
  return file.Commit();
}

bool WritePngFile(const std::string& path, const Surface& source) {
  if (source.Width() == 0 || source.Height() == 0) return false;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(source.Width()) * source.Height() * 3);
  // Pixels() is read as one run of width times height colours, so this relies on the surface's
  // rows following each other without gaps.
  for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
    const Colour colour = source.Pixels()[i];
    rgb[3 * i] = static_cast<std::uint8_t>(RedOf(colour));
    rgb[3 * i + 1] = static_cast<std::uint8_t>(GreenOf(colour));
    rgb[3 * i + 2] = static_cast<std::uint8_t>(BlueOf(colour));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(source.Width());
  image.height = static_cast<png_uint_32>(source.Height());
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t pngSize = 0;
  // The first call has no buffer and only works out the size; the second one fills a buffer of
  // that size and leaves the number of bytes written in pngSize.
  if (!png_image_write_to_memory(&image, nullptr, &pngSize, 0, rgb.data(), 0, nullptr)) return false;
  std::vector<std::uint8_t> png(pngSize);
  if (!png_image_write_to_memory(&image, png.data(), &pngSize, 0, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  ReplacingFile file(path);
  if (!file.IsOpen()) return false;
  file.Write(png.data(), pngSize);
  return file.Commit();
}

}  // namespace pxterm
