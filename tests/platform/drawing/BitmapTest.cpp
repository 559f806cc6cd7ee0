// Bitmap files: hostile headers are refused without touching the destination,
// good files of every accepted depth and orientation decode exactly, images larger
// than the destination are clipped, and the writers round-trip.
#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <fstream>
#include <iterator>

#include "support/TempRoot.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/SurfacePicture.h"  // tests/platform/drawing

namespace pxterm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Lowest byte first, as bitmap headers store numbers: 54 becomes 36 00 00 00 in hexadecimal. The
// four bytes from at must already exist, since the vector is not grown.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}

// A bitmap file of width × rows pixels at the given depth; the pixel at (x, y) of the
// image is Rgb(40 x, 40 y, 200). Negative height: stored top-down.
Bytes MakeBmp(int width, int height, int bits) {
  const int rows = height < 0 ? -height : height;
  // Rows are padded to whole 32-bit words. Five pixels of 24 bits are 120 bits; (120 + 31) / 32
  // gives 4 words, so 16 bytes, of which the last is padding.
  const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  // The pixels follow a 14-byte file header and a 40-byte information header. Filling with zeros
  // also sets the compression field at 30 to 0, uncompressed.
  Bytes b(54 + stride * rows, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(width));
  // The field is signed in the file: -3 is stored as 0xFFFFFFFD and read back as -3, which marks a
  // top-down image.
  Put32(b, 22, static_cast<std::uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<std::uint32_t>(bits));
  for (int y = 0; y < rows; ++y) {
    // With a positive height the last image row comes first in the file: of 3 rows, y = 0 goes to
    // file row 2.
    const std::size_t fileRow = height < 0 ? y : rows - 1 - y;
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = b.data() + 54 + fileRow * stride + x * (bits / 8);
      // Coordinates up to 6 keep 40 times their value within a byte; larger images would need
      // another pattern.
      const int r = 40 * x, g = 40 * y, blue = 200;
      if (bits == 16) {
        // Five bits for each colour, red highest. At (1, 1) the parts are 5, 5 and 25, so v is
        // 5120 + 160 + 25 = 5305.
        const std::uint32_t v = ((r >> 3) << 10) | ((g >> 3) << 5) | (blue >> 3);
        p[0] = v & 0xFF;
        p[1] = v >> 8;
      } else {
        p[0] = blue;
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(r);
        // The fourth byte is no part of the colour. It is not zero, so a decoder that let it
        // through would miss the expected pixel.
        if (bits == 32) p[3] = 0x55;
      }
    }
  }
  return b;
}

Colour Expected(int x, int y, int bits) {
  if (bits != 16) return Rgb(40 * x, 40 * y, 200);
  // Sixteen-bit pixels lose their low three bits, and the top bits of the remaining five fill the
  // gap: 40 becomes 5, then 40 + 1 = 41, and 200 becomes 25, then 200 + 6 = 206.
  auto widen = [](int v) { return ((v >> 3) << 3) | ((v >> 3) >> 2); };
  return Rgb(widen(40 * x), widen(40 * y), widen(200));
}

TEST(BitmapTest, DecodesEveryDepthAndOrientation) {
  for (int bits : {16, 24, 32}) {
    for (int height : {3, -3}) {
      const Bytes file = MakeBmp(5, height, bits);
      Surface dest(5, 3, testing::kPaper);
      ASSERT_TRUE(DecodeBmp(file.data(), file.size(), dest)) << bits << " " << height;
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
          EXPECT_EQ(dest.Pixel(x, y), Expected(x, y, bits)) << bits << " " << height << " " << x << "," << y;
    }
  }
}

TEST(BitmapTest, ImagesAreClippedToTheDestinationAndSmallerOnesLeaveTheRest) {
  const Bytes file = MakeBmp(6, 5, 24);
  // The file is stored bottom-up, so clipping to three rows must drop the rows that come first in
  // the file. Checking (1, 2) shows that the top of the image was kept.
  Surface small(2, 3, testing::kPaper);
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), small));
  EXPECT_EQ(small.Pixel(1, 2), Expected(1, 2, 24));
  Surface large(8, 8, testing::kPaper);
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), large));
  EXPECT_EQ(large.Pixel(5, 4), Expected(5, 4, 24));
  // The nearest pixels beyond the 6 by 5 image, one to the right and one below.
  EXPECT_EQ(large.Pixel(6, 0), testing::kPaper);
  EXPECT_EQ(large.Pixel(0, 5), testing::kPaper);
}

TEST(BitmapTest, HostileFilesAreRefusedAndLeaveTheDestinationAlone) {
  struct Case {
    const char* name;
    void (*spoil)(Bytes&);
  };
  // Every change is made to a fresh, valid 4 by 4 file of 54 + 4 * 12 = 102 bytes, so nothing else
  // can cause the refusal. Five rows would need 60 bytes of pixels where 48 exist. A width of
  // 0x40000000 at 24 bits is 6 * 2^32 bits, which 32-bit arithmetic would turn into 0.
  const Case cases[] = {
      {"no BM", [](Bytes& b) { b[1] = 'X'; }},
      {"information header of 108", [](Bytes& b) { Put32(b, 14, 108); }},
      {"8 bits", [](Bytes& b) { Put16(b, 28, 8); }},
      {"1 bit", [](Bytes& b) { Put16(b, 28, 1); }},
      {"0 bits", [](Bytes& b) { Put16(b, 28, 0); }},
      {"run-length compressed", [](Bytes& b) { Put32(b, 30, 1); }},
      {"bit fields", [](Bytes& b) { Put32(b, 30, 3); }},
      {"truncated pixel data", [](Bytes& b) { b.resize(b.size() - 1); }},
      {"cut inside the header", [](Bytes& b) { b.resize(40); }},
      {"file size past the end", [](Bytes& b) { Put32(b, 2, static_cast<std::uint32_t>(b.size() + 1)); }},
      {"file size short of the image", [](Bytes& b) { Put32(b, 2, static_cast<std::uint32_t>(b.size() - 4)); }},
      {"empty pixel data", [](Bytes& b) { Put32(b, 2, 54); }},
      {"offset past the file size", [](Bytes& b) { Put32(b, 10, 0xFFFFFFF0u); }},
      {"offset inside the headers", [](Bytes& b) { Put32(b, 10, 20); }},
      {"huge width", [](Bytes& b) { Put32(b, 18, 0x7FFFFFFF); }},
      {"huge height", [](Bytes& b) { Put32(b, 22, 0x7FFFFFFF); }},
      {"most negative height", [](Bytes& b) { Put32(b, 22, 0x80000000u); }},
      {"negative width", [](Bytes& b) { Put32(b, 18, static_cast<std::uint32_t>(-4)); }},
      {"zero width", [](Bytes& b) { Put32(b, 18, 0); }},
      {"zero height", [](Bytes& b) { Put32(b, 22, 0); }},
      {"width whose stride overflows 32 bits", [](Bytes& b) { Put32(b, 18, 0x40000000u); }},
      {"more rows than the data holds", [](Bytes& b) { Put32(b, 22, 5); }},
  };
  for (const Case& c : cases) {
    Bytes file = MakeBmp(4, 4, 24);
    c.spoil(file);
    Surface dest(4, 4, testing::kPaper);
    EXPECT_FALSE(DecodeBmp(file.data(), file.size(), dest)) << c.name;
    // Looks at the whole surface, so a decoder that wrote some rows before it noticed the damage
    // would fail too.
    EXPECT_EQ(testing::Picture(dest), testing::Rows({"....", "....", "....", "...."})) << c.name;
  }
  Surface dest(4, 4, testing::kPaper);
  EXPECT_FALSE(DecodeBmp(nullptr, 100, dest));
}

TEST(BitmapTest, WrittenBitmapsReadBackExactly) {
  testing::TempRoot root;
  Surface picture = testing::NumberedSurface(5, 3);  // 5 pixels: 15 bytes padded to 16
  picture.SetPixel(4, 2, Rgb(1, 2, 3));
  const Bytes encoded = EncodeBmp(picture);
  EXPECT_EQ(encoded.size(), 54u + 16 * 3);
  const std::string path = root.Path("round.bmp").string();
  ASSERT_TRUE(WriteBmpFile(path, picture));
  Surface back(5, 3);
  ASSERT_TRUE(ReadBmpFile(path, back));
  EXPECT_EQ(std::vector<Colour>(back.Pixels(), back.Pixels() + 15),
            std::vector<Colour>(picture.Pixels(), picture.Pixels() + 15));
  EXPECT_FALSE(ReadBmpFile(root.Path("missing.bmp").string(), back));
  EXPECT_FALSE(WriteBmpFile(root.Path("no/such/folder/x.bmp").string(), picture));
}

TEST(BitmapTest, PngScreenshotsHoldTheSurfacePixels) {
  testing::TempRoot root;
  Surface picture(7, 4, Rgb(10, 20, 30));
  picture.FillRect(2, 1, 5, 3, Rgb(250, 128, 0));
  const std::string path = root.Path("shot.png").string();
  ASSERT_TRUE(WritePngFile(path, picture));
  png_image image{};
  // libpng's simplified interface wants a zeroed structure with the version filled in before
  // reading begins.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, 7u);
  EXPECT_EQ(image.height, 4u);
  // Set after the header is read and before PNG_IMAGE_SIZE, which computes the buffer from it: 7 *
  // 4 pixels of 3 bytes are 84.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 7; ++x) {
      // Rows are packed without padding, as the row stride of 0 above requests: pixel (2, 1)
      // starts at byte 3 * 9 = 27.
      const std::uint8_t* p = rgb.data() + 3 * (y * 7 + x);
      EXPECT_EQ(Rgb(p[0], p[1], p[2]), picture.Pixel(x, y)) << x << "," << y;
    }
  }
  EXPECT_FALSE(WritePngFile(path, Surface()));
}

}  // namespace
}  // namespace pxterm
