// Fonts, off-screen surfaces and the glyph atlases of a letter: made for its cell,
// each loaded from its file where one is present (a direct-colour bitmap with a
// 40-byte information header, copied whole into its atlas; a short or malformed
// one is skipped), the others drawn a colour set at a time as cells need them.
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/Display.h"
#include "platform/drawing/Bitmap.h"

namespace pxterm {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// Larger than any atlas of a panel (a 4K client area at 32 bits is 33 MB); a header
// that claims more is not believed.
constexpr std::uint32_t kLargestAtlasFile = 64u * 1024u * 1024u;

std::uint32_t Little32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Height, width, weight and underline of the four styles of each font class.
struct FontClassSize {
  int height;
  int width;
};
constexpr FontClassSize kFontSizes[kFontClasses] = {{18, 10}, {14, 0}, {12, 0}, {12, 0}};

}  // namespace

FontRequest DisplayFontRequest(int fontClass, int style) {
  const FontClassSize size = kFontSizes[fontClass < 0 || fontClass >= kFontClasses ? 0 : fontClass];
  return FontRequest{size.height, size.width, (style & 1) ? kWeightBold : kWeightNormal, (style & 2) != 0};
}

void Display::CreateBaseFont(const FontLibrary& library) {
  library_ = &library;
  fonts[0][0] = library.CreateFont(DisplayFontRequest(0, 0));
  selectedFont_ = fonts[0][0].get();
}

void Display::CreateFonts(const FontLibrary& library,
                          const std::function<void(int fontClass)>& beforeClass) {
  library_ = &library;
  for (int fontClassIndex = 0; fontClassIndex < kFontClasses; ++fontClassIndex) {
    if (beforeClass) beforeClass(fontClassIndex);
    for (int style = 0; style < kGlyphStyles; ++style) {
      if (fontClassIndex == 0 && style == 0) continue;  // the base font
      fonts[fontClassIndex][style] = library.CreateFont(DisplayFontRequest(fontClassIndex, style));
    }
  }
}

void Display::CreateSurfaces() {
  const int width = originX + clientWidth;
  const int height = clientBottom;
  for (Surface& surface : atlas) surface.Resize(width, height, kBlack);
  glyphSets.Stop();
}

bool Display::LoadAtlasBitmap(int k, char letter) {
  if (root == nullptr || k < 0 || k >= kAtlasCount) return false;
  char name[64];
  AtlasFileName(letter, k, name, sizeof name);
  File file = File::OpenRead(*root, name);
  if (!file.IsOpen()) return false;
  std::vector<std::uint8_t> bytes(kFileHeaderSize + kInfoHeaderSize);
  if (file.Read(bytes.data(), kFileHeaderSize) != kFileHeaderSize) return false;
  if (bytes[0] != 'B' || bytes[1] != 'M') return false;
  if (file.Read(bytes.data() + kFileHeaderSize, kInfoHeaderSize) != kInfoHeaderSize) return false;
  if (Little32(bytes.data() + kFileHeaderSize) != kInfoHeaderSize) return false;
  const std::uint32_t fileSize = Little32(bytes.data() + 2);
  const std::uint32_t dataOffset = Little32(bytes.data() + 10);
  // Empty pixel data, or an offset inside the headers, is not an image.
  if (fileSize <= dataOffset || dataOffset < kFileHeaderSize + kInfoHeaderSize) return false;
  if (fileSize > kLargestAtlasFile) return false;
  bytes.resize(fileSize);
  const std::size_t rest = fileSize - (kFileHeaderSize + kInfoHeaderSize);
  if (file.Read(bytes.data() + kFileHeaderSize + kInfoHeaderSize, rest) != rest) return false;
  return DecodeBmp(bytes.data(), bytes.size(), atlas[k]);
}

void Display::LoadGlyphAtlases(char letter, const std::function<void()>& afterGeometry) {
  DrawLoadingLayout();
  const int letterClass = letter == 'C' ? 2 : (letter == 'B' ? 1 : 0);
  const int width = clientWidth / kScreenColumns;
  const int height = AtlasCellHeight(letterClass, clientHeight);
  for (Surface& surface : atlas) surface.Resize(kAtlasColumns * width, kAtlasRows * height, kBlack);
  if (library_ != nullptr) {
    glyphSets.Start(atlas, FitFontsToCell(*library_, width, height));
  } else {
    glyphSets.Stop();
  }
  for (int k = 0; k < kAtlasCount; ++k) {
    char progress[16];
    std::snprintf(progress, sizeof progress, "%i%% ", 50 + (100 * k) / 24);
    ShowProgress(progress);
    if (LoadAtlasBitmap(k, letter)) glyphSets.MarkWhole(k);
  }
  sessions_[0]->redrawAll = 1;
  statusRefresh[0] = statusRefresh[1] = 1;
  ComputeDisplayGeometry();
  if (afterGeometry) afterGeometry();
  LayoutSessionAreas();
}

}  // namespace pxterm
