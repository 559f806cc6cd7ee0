// Fonts: measured like the panel's logical fonts, characters drawn alone in their
// cells with an opaque box and nothing outside the cell, bold and underline, and
// drawing that allocates nothing. Skipped where the system has no DejaVu Sans Mono.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/drawing/Font.h"
#include "platform/drawing/SurfacePicture.h"  // tests/platform/drawing

namespace {
// Set up at compile time, so it is ready for allocations made while other globals are being
// constructed; atomic because any thread may allocate.
std::atomic<long> allocations{0};
}  // namespace

// Counts every allocation of this test program, to prove drawing makes none.
void* operator new(std::size_t size) {
  ++allocations;
  // malloc(0) may return null, but operator new must return a usable pointer or throw, so an empty
  // request takes one byte. Array new ends up here by default and is counted too; direct malloc
  // calls are not.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc, so both forms of delete have to hand it
// to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace pxterm {
namespace {

constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kBlue = Rgb(0, 0, 255);

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping during set-up keeps the test's body from running, so the tests need not check for
    // the face themselves.
    if (SystemRegularFacePath().empty()) GTEST_SKIP() << "DejaVu Sans Mono is not installed";
    ASSERT_TRUE(library_.Open(SystemRegularFacePath(), SystemBoldFacePath()));
    ASSERT_TRUE(emboldening_.Open(SystemRegularFacePath()));
  }
  std::unique_ptr<Font> Make(int height, int width, int weight = kWeightNormal,
                             bool underline = false, bool embolden = false) {
    return (embolden ? emboldening_ : library_).CreateFont(FontRequest{height, width, weight, underline});
  }
  FontLibrary library_;
  FontLibrary emboldening_;  // no bold face: weight 700 by emboldening
};

// True when every pixel outside area still has the colour the surface was filled with.
bool UntouchedOutside(const Surface& surface, const Rect& area, Colour fill) {
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      // Right and bottom edges are exclusive. A reversed rectangle contains no pixel, so the whole
      // surface must then be unchanged.
      const bool inside = x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1;
      if (!inside && surface.Pixel(x, y) != fill) return false;
    }
  }
  return true;
}

// Pixels of the rectangle that have exactly this colour.
int CountColour(const Surface& surface, Colour colour, const Rect& area) {
  int count = 0;
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x) count += surface.Pixel(x, y) == colour;
  return count;
}

TEST_F(FontTest, FontsMeasureByCellHeightAndAverageWidth) {
  struct Case {
    int height, width;
    int expectedAdvance;  // -1: the face's own proportion
  } cases[] = {{18, 10, 10}, {14, 0, -1}, {12, 0, -1}, {40, 7, 7}};
  // A width of 0 leaves the proportion to the face. The range allowed for it is wide: at height 14
  // the integer division gives 5 to 8 pixels. The pair 40 and 7 asks for a shape far narrower than
  // the face's own.
  for (const Case& c : cases) {
    auto font = Make(c.height, c.width);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Height(), c.height);
    EXPECT_GT(font->Ascent(), c.height / 2);
    EXPECT_LT(font->Ascent(), c.height);
    if (c.expectedAdvance > 0) {
      EXPECT_EQ(font->AverageWidth(), c.expectedAdvance);
    } else {
      // A monospaced face about 0.6 em wide: roughly half the cell height.
      EXPECT_GE(font->AverageWidth(), c.height * 4 / 10);
      EXPECT_LE(font->AverageWidth(), c.height * 6 / 10);
    }
    EXPECT_EQ(font->TextWidth("abc"), 3 * font->AverageWidth());
  }
  EXPECT_EQ(Make(0, 10), nullptr);
  EXPECT_EQ(Make(-18, 10), nullptr);
  EXPECT_EQ(Make(18, -1), nullptr);
  // A library whose Open failed can still be asked for a font and answers with null.
  FontLibrary closed;
  EXPECT_FALSE(closed.Open("no-such-font.ttf"));
  EXPECT_EQ(closed.CreateFont(FontRequest{18, 10}), nullptr);
}

TEST_F(FontTest, DrawCharCellFillsTheCharacterBoxAndTouchesNothingOutsideTheCell) {
  auto font = Make(18, 10);
  Surface surface(40, 40, kRed);
  const Rect cell{10, 8, 20, 30};  // 22 rows: the 18-row box starts 2 rows down
  DrawCharCell(surface, *font, cell.x0, cell.y0, cell.x1, cell.y1, 'W', kWhite, kBlue);
  const Rect box{10, 10, 20, 28};
  EXPECT_TRUE(UntouchedOutside(surface, box, kRed));
  // The box has 180 pixels. Smoothed glyph edges are blends of the two colours and count as
  // neither, so both limits are loose.
  EXPECT_GT(CountColour(surface, kBlue, box), 40);   // opaque background
  EXPECT_GT(CountColour(surface, kWhite, box), 10);  // the glyph's solid ink
  // A pixel still red inside the box would mean that the background was not painted there.
  EXPECT_EQ(CountColour(surface, kRed, box), 0);

  Surface blank(40, 40, kRed);
  DrawCharCell(blank, *font, cell.x0, cell.y0, cell.x1, cell.y1, ' ', kWhite, kBlue);
  EXPECT_EQ(CountColour(blank, kBlue, box), 10 * 18);
}

TEST_F(FontTest, CellsAtAndPastTheSurfaceEdgesAreClipped) {
  auto font = Make(18, 10);
  // In turn: over the top left corner, over the bottom right corner, wholly outside, and reversed,
  // where nothing at all may be drawn.
  const Rect cells[] = {{-5, -9, 5, 9}, {35, 30, 45, 48}, {-100, 0, -90, 18}, {5, 5, 4, 4}};
  for (const Rect& cell : cells) {
    Surface surface(40, 40, kRed);
    DrawCharCell(surface, *font, cell.x0, cell.y0, cell.x1, cell.y1, 'M', kWhite, kBlue);
    EXPECT_TRUE(UntouchedOutside(surface, cell, kRed)) << cell.x0 << "," << cell.y0;
  }
}

TEST_F(FontTest, BoldIsHeavierAndUnderlineIsASolidRowAcrossTheCell) {
  const Rect box{0, 0, 10, 18};
  auto inkOf = [&](const Font& font, unsigned char ch) {
    Surface surface(10, 18, kBlack);
    DrawCharCell(surface, font, 0, 0, 10, 18, ch, kWhite, kBlack);
    int ink = 0;
    // White on black makes the green part of a pixel its coverage, so smoothed edges add their
    // share. Counting fully white pixels would miss strokes that grew by a fraction.
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 10; ++x) ink += GreenOf(surface.Pixel(x, y));
    return ink;
  };
  auto plain = Make(18, 10);
  auto boldFace = Make(18, 10, kWeightBold);
  auto emboldened = Make(18, 10, kWeightBold, false, true);
  for (unsigned char ch : {'l', 'H', 'o'}) {
    // Bold has to carry over a tenth more ink: where plain sums to 5000, more than 5500 is needed.
    EXPECT_GT(inkOf(*boldFace, ch), inkOf(*plain, ch) * 11 / 10) << ch;
    EXPECT_GT(inkOf(*emboldened, ch), inkOf(*plain, ch) * 11 / 10) << ch;
  }
  for (bool bold : {false, true}) {
    auto underlined = Make(18, 10, bold ? kWeightBold : kWeightNormal, true);
    Surface surface(10, 18, kBlue);
    DrawCharCell(surface, *underlined, 0, 0, 10, 18, ' ', kWhite, kBlack);
    int solidRows = 0;
    // The comparison adds 1 for a row that is white over all ten pixels. The total further down
    // must equal ten per such row, which rules out stray white elsewhere, the character being a
    // space.
    for (int y = 0; y < 18; ++y) solidRows += CountColour(surface, kWhite, Rect{0, y, 10, y + 1}) == 10;
    EXPECT_GE(solidRows, 1);
    EXPECT_LE(solidRows, 2);
    EXPECT_EQ(CountColour(surface, kWhite, box), 10 * solidRows);
  }
}

TEST_F(FontTest, DrawTextLaysCharactersLeftToRightAndClipsToTheRectangle) {
  auto font = Make(18, 10);
  Surface one(10, 18, kBlack), text(60, 20, kRed);
  DrawCharCell(one, *font, 0, 0, 10, 18, 'B', kWhite, kBlack);
  // The rectangle is 30 pixels wide and takes three of the eight characters. B, the second, starts
  // at 5 + 10 = 15, where it must match the cell drawn alone.
  DrawText(text, *font, 5, 1, 35, 19, "ABCDEFGH", kWhite, kBlack);
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(text.Pixel(15 + x, 1 + y), one.Pixel(x, y));
  EXPECT_TRUE(UntouchedOutside(text, Rect{5, 1, 35, 19}, kRed));
}

TEST_F(FontTest, DrawingAllocatesNothing) {
  auto font = Make(18, 10, kWeightBold, true);
  Surface surface(100, 30, kBlack);
  // Read after the font and the surface exist, as making them may allocate.
  const long before = allocations.load();
  // No character was drawn beforehand, so one prepared only on first use through operator new
  // would be counted. The remainder keeps every cell on the surface: the rightmost ends at 89 + 10
  // = 99.
  for (int ch = 0; ch < 256; ++ch) {
    DrawCharCell(surface, *font, ch % 90, 0, ch % 90 + 10, 22, static_cast<unsigned char>(ch), kWhite, kBlue);
  }
  DrawText(surface, *font, 0, 0, 100, 30, "Loading: 00%", kWhite, kBlack);
  EXPECT_EQ(allocations.load(), before);
}

}  // namespace
}  // namespace pxterm
