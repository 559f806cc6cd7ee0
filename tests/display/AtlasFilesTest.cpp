// Atlas bitmap files: a good file is copied whole into its atlas; hostile files are
// skipped without touching the atlas or reading outside the file; the atlas writer
// produces files the loader takes, with each glyph in its colour pair.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "DisplayFixture.h"
#include "display/AtlasWriter.h"
#include "platform/drawing/Bitmap.h"

namespace pxterm {
namespace {

// Differs from black, red, green and blue, the colours the test images use, so a pixel that a load
// overwrites cannot pass for an untouched one.
constexpr Colour kFill = Rgb(9, 8, 7);

// Stores value low byte first, as BMP headers do: 108 at offset 14 becomes 6C 00 00 00. It
// overwrites in place and does not grow the vector, so at + 3 must lie inside it.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

class AtlasFilesTest : public DisplayTest {
 protected:
  testing::TempRoot folder;
  // Must stay below folder: members are initialised in declaration order, and this one needs the
  // folder's path.
  RootFolder root{folder.Dir()};

  // The base set-up comes first because it creates the display and paints the synthetic atlases;
  // the fill then replaces those glyphs in atlas 3.
  void SetUp() override {
    DisplayTest::SetUp();
    display->root = &root;
    std::filesystem::create_directories(folder.Dir() + "/hard disk/TTFONTS");
    display->atlas[3].Fill(kFill);
  }
  // The default name is the one looked up for atlas 3 with letter A. Binary mode keeps bytes of
  // value 10 from being translated, and the stream closes on return, so a load that follows sees
  // the complete file.
  void WriteAtlasFile(const std::vector<std::uint8_t>& bytes, const char* name = "bitA3.bmp") {
    std::ofstream out(folder.Dir() + "/hard disk/TTFONTS/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Two opposite corners carry different colours, so rows read upside down or red and blue swapped
  // would show in the pixel checks.
  static std::vector<std::uint8_t> GoodFile() {
    Surface image(4, 3, kBlack);
    image.SetPixel(0, 0, Rgb(255, 0, 0));
    image.SetPixel(3, 2, Rgb(0, 0, 255));
    return EncodeBmp(image);
  }
  bool AtlasUntouched() const {
    const Surface& a = display->atlas[3];
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) {
        if (a.Pixel(x, y) != kFill) return false;
      }
    }
    return true;
  }
};

TEST_F(AtlasFilesTest, AGoodFileIsCopiedToTheTopLeftOfItsAtlas) {
  WriteAtlasFile(GoodFile());
  EXPECT_TRUE(display->LoadAtlasBitmap(3, 'A'));
  EXPECT_EQ(display->atlas[3].Pixel(0, 0), Rgb(255, 0, 0));
  EXPECT_EQ(display->atlas[3].Pixel(3, 2), Rgb(0, 0, 255));
  EXPECT_EQ(display->atlas[3].Pixel(1, 1), kBlack);
  // Columns 0 to 3 and rows 0 to 2 belong to the image; these two pixels are the first beyond its
  // right and bottom edges.
  EXPECT_EQ(display->atlas[3].Pixel(4, 0), kFill);
  EXPECT_EQ(display->atlas[3].Pixel(0, 3), kFill);
  EXPECT_EQ(display->atlas[3].Width(), kWidth);
}

TEST_F(AtlasFilesTest, AnImageLargerThanTheAtlasIsClipped) {
  Surface image(kWidth + 50, 2, Rgb(0, 255, 0));
  WriteAtlasFile(EncodeBmp(image));
  EXPECT_TRUE(display->LoadAtlasBitmap(3, 'A'));
  EXPECT_EQ(display->atlas[3].Pixel(kWidth - 1, 1), Rgb(0, 255, 0));
  EXPECT_EQ(display->atlas[3].Width(), kWidth);
}

TEST_F(AtlasFilesTest, HostileFilesAreSkipped) {
  struct Case {
    const char* what;
    void (*spoil)(std::vector<std::uint8_t>&);
  };
  // Each entry spoils one aspect of a good file. The offsets are BMP header fields: 2 file size,
  // 10 data offset, 14 information header size, 18 width, 22 height, 28 bits per pixel, 30
  // compression. A size of 54 is just the two headers, 14 + 40; 0xFFFFFFFC is -4 as a signed
  // width; 100000 x 100000 pixels exceeds 32 bits.
  const Case cases[] = {
      {"not BM", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }},
      {"information header of 108 bytes", [](std::vector<std::uint8_t>& b) { Put32(b, 14, 108); }},
      {"cut inside the file header", [](std::vector<std::uint8_t>& b) { b.resize(10); }},
      {"cut inside the information header", [](std::vector<std::uint8_t>& b) { b.resize(30); }},
      {"no pixel data", [](std::vector<std::uint8_t>& b) { Put32(b, 2, 54); }},
      {"file size below the data offset", [](std::vector<std::uint8_t>& b) { Put32(b, 2, 20); }},
      {"file shorter than its header says", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 5); }},
      {"huge claimed file size", [](std::vector<std::uint8_t>& b) { Put32(b, 2, 0xFFFFFFF0u); }},
      {"data offset inside the headers", [](std::vector<std::uint8_t>& b) { Put32(b, 10, 20); }},
      {"huge image, little data", [](std::vector<std::uint8_t>& b) { Put32(b, 18, 100000); Put32(b, 22, 100000); }},
      {"negative width", [](std::vector<std::uint8_t>& b) { Put32(b, 18, 0xFFFFFFFCu); }},
      {"8 bits per pixel", [](std::vector<std::uint8_t>& b) { b[28] = 8; }},
      {"run-length compressed", [](std::vector<std::uint8_t>& b) { Put32(b, 30, 1); }},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps damage from adding up, and rewriting truncates the previous
    // file, so a shortened case has no old tail.
    std::vector<std::uint8_t> bytes = GoodFile();
    c.spoil(bytes);
    WriteAtlasFile(bytes);
    EXPECT_FALSE(display->LoadAtlasBitmap(3, 'A')) << c.what;
    EXPECT_TRUE(AtlasUntouched()) << c.what;
  }
  std::filesystem::remove(folder.Dir() + "/hard disk/TTFONTS/bitA3.bmp");
  EXPECT_FALSE(display->LoadAtlasBitmap(3, 'A'));  // missing
  EXPECT_FALSE(display->LoadAtlasBitmap(12, 'A'));
  EXPECT_TRUE(AtlasUntouched());
}

TEST_F(AtlasFilesTest, TheLoaderReadsTheLetterOfTheFontClass) {
  WriteAtlasFile(GoodFile(), "bitB3.bmp");
  // Only the B file exists, so this fails unless the loader falls back to another letter.
  EXPECT_FALSE(display->LoadAtlasBitmap(3, 'A'));
  EXPECT_TRUE(display->LoadAtlasBitmap(3, 'B'));
}

TEST(AtlasWriter, GlyphsAreDrawnInTheirColourPairs) {
  FontLibrary library;
  if (!library.Open(SystemRegularFacePath(), SystemBoldFacePath()) ||
      !library.CreateFont({18, 10, 400, false})) {
    GTEST_SKIP() << "no usable TrueType face";
  }
  Surface surface;
  const CellFonts fonts = FitFontsToCell(library, 10, 23);
  // Atlas 1, plain: yellow on blue 'A' at grid column 53, row 6 (cells of 10 x 23).
  DrawGlyphAtlas(fonts, 1, surface);
  int yellow = 0;
  int blue = 0;
  // Row 6 spans y 138 to 160 and column 53 spans x 530 to 539, 230 pixels in all.
  for (int y = 6 * 23; y < 7 * 23; ++y) {
    for (int x = 530; x < 540; ++x) {
      const Colour p = surface.Pixel(x, y);
      EXPECT_EQ(RedOf(p), GreenOf(p));  // a blend of yellow over blue
      // With coverage t, red and green are 255t and blue is 255(1 - t), so an edge pixel might be
      // (100, 100, 155).
      EXPECT_EQ(RedOf(p) + BlueOf(p), 255);
      yellow += p == Rgb(255, 255, 0);
      blue += p == Rgb(0, 0, 255);
    }
  }
  // Lower bounds only, since the glyph's exact shape depends on the face found on the machine.
  EXPECT_GT(yellow, 5);
  EXPECT_GT(blue, 100);
  // Atlas 5, bold: white on black space at column 0, row 15 is all black.
  DrawGlyphAtlas(fonts, 5, surface);
  for (int y = 15 * 23; y < 16 * 23; ++y) {
    for (int x = 0; x < 10; ++x) ASSERT_EQ(surface.Pixel(x, y), kBlack);
  }
  // Atlas 11, bold and underlined: the white-on-black space shows its underline.
  DrawGlyphAtlas(fonts, 9 + 2, surface);
  // A space has no ink of its own, so any pixel that is not black in this cell comes from the
  // underline.
  int lit = 0;
  for (int y = 15 * 23; y < 16 * 23; ++y) {
    for (int x = 0; x < 10; ++x) lit += surface.Pixel(x, y) != kBlack;
  }
  EXPECT_GT(lit, 0);
}

TEST(AtlasWriter, WritesThirtySixFilesTheLoaderTakes) {
  FontLibrary probe;
  if (!probe.Open(SystemRegularFacePath()) || !probe.CreateFont({18, 10, 400, false})) {
    GTEST_SKIP() << "no usable TrueType face";
  }
  testing::TempRoot folder;
  RootFolder root(folder.Dir());
  ASSERT_TRUE(WriteGlyphAtlases(root, 160, 120, SystemRegularFacePath(), std::string()));
  for (char letter : {'A', 'B', 'C'}) {
    for (int k = 0; k < kAtlasCount; ++k) {
      char name[64];
      AtlasFileName(letter, k, name, sizeof name);
      // A new surface for each file, in the size the atlases were written with; only the loader's
      // acceptance is checked, not the pixels.
      Surface atlas(160, 120, kFill);
      EXPECT_TRUE(ReadBmpFile(root.Resolve(name), atlas)) << name;
    }
  }
}

}  // namespace
}  // namespace pxterm
