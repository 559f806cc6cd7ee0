// fuzz_bitmap: the bitmap reader that loads the glyph atlases. An input is a bitmap
// file: it is decoded into a surface of the size its header gives (held to 64 x
// 64, the rest clipped), and when that succeeds the surface is encoded and decoded
// again, which must give the same pixels. A refused file must leave the surface as
// it was.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Surface.h"

namespace {

using namespace pxterm;
using fuzz::Check;

constexpr int kLargestSide = 64;
constexpr Colour kUntouched = 0x00123456;

int Side(const std::uint8_t* field) {
  const auto value = static_cast<std::int32_t>(field[0] | (field[1] << 8) | (field[2] << 16) |
                                               (static_cast<std::uint32_t>(field[3]) << 24));
  const std::int64_t side = std::llabs(static_cast<long long>(value));
  return side < 1 ? 1 : (side > kLargestSide ? kLargestSide : static_cast<int>(side));
}

bool SamePixels(const Surface& a, const Surface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Surface image;
  const bool header = size >= 26;
  image.Resize(header ? Side(data + 18) : 1, header ? Side(data + 22) : 1, kUntouched);
  if (!DecodeBmp(data, size, image)) {
    for (int y = 0; y < image.Height(); ++y) {
      for (int x = 0; x < image.Width(); ++x) Check(image.Pixel(x, y) == kUntouched, "refused file drew");
    }
    return 0;
  }
  const std::vector<std::uint8_t> encoded = EncodeBmp(image);
  Surface again;
  again.Resize(image.Width(), image.Height(), kUntouched);
  Check(DecodeBmp(encoded.data(), encoded.size(), again), "encoded surface decodes");
  Check(SamePixels(image, again), "decode, encode, decode gives the same pixels");
  return 0;
}
