// Glyphs drawn to fit their cells at every client size and line count: each glyph's
// ink stays inside its cell and fills it, underlines join from cell to cell, the
// line-drawing cells join, and a cell in its own background colour shows only that
// colour whatever its style.
#include <string>

#include "DisplayFixture.h"
#include "display/AtlasWriter.h"

namespace pxterm {
namespace {

constexpr Colour kMarker = Rgb(1, 2, 3);

struct ClientSize {
  int width, height;
};
constexpr ClientSize kSizes[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};

class GlyphFitTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    if (!library.Open(SystemRegularFacePath(), SystemBoldFacePath())) {
      GTEST_SKIP() << "the system's monospaced TrueType face is not installed";
    }
  }
  // Geometry of a client size with parameter 39's value (0: 26 lines, 2: 44, 1: 49).
  void UseGeometry(const ClientSize& size, int displayLinesSetting) {
    Value(0, Param::DisplayLines) = displayLinesSetting;
    window.Resize(size.width, size.height);
    display->SetClientArea(0, 0, size.width, size.height);
    display->ComputeDisplayGeometry();
    display->LayoutSessionAreas();
    display->CreateSurfaces();
  }
  FontLibrary library;
};

std::string Where(const ClientSize& size, int fontClass) {
  return std::to_string(size.width) + "x" + std::to_string(size.height) + " set " +
         static_cast<char>('A' + fontClass);
}

TEST_F(GlyphFitTest, EveryGlyphInksInsideItsCellAndFillsIt) {
  for (const ClientSize& size : kSizes) {
    for (int fontClass = 0; fontClass < 3; ++fontClass) {
      const int w = size.width / kScreenColumns;
      const int h = AtlasCellHeight(fontClass, size.height);
      const CellFonts fonts = FitFontsToCell(library, w, h);
      ASSERT_TRUE(fonts.regular && fonts.bold) << Where(size, fontClass);
      // The character box is at least all but a pixel or two of the cell.
      EXPECT_GE(fonts.regular->AverageWidth(), w - 2) << Where(size, fontClass);
      EXPECT_GE(fonts.regular->Height(), h - 2) << Where(size, fontClass);
      // Each glyph drawn unclipped in the middle cell of a 3 x 3 block of cells:
      // nothing but the middle cell may change.
      Surface block(3 * w, 3 * h);
      for (const Font* font : {fonts.regular.get(), fonts.bold.get()}) {
        for (int ch = 0x21; ch < 0x7F; ++ch) {
          block.Fill(kMarker);
          const Rect all{0, 0, 3 * w, 3 * h};
          font->DrawChar(block, all, w + fonts.left, h + fonts.top, static_cast<unsigned char>(ch),
                         kWhite, kBlack, false);
          int inked = 0;
          for (int y = 0; y < 3 * h; ++y) {
            for (int x = 0; x < 3 * w; ++x) {
              const bool inside = x >= w && x < 2 * w && y >= h && y < 2 * h;
              if (block.Pixel(x, y) == kMarker) continue;
              if (inside) ++inked;
              else ADD_FAILURE() << Where(size, fontClass) << " '" << static_cast<char>(ch)
                                 << "' inks " << x - w << "," << y - h << " outside its cell";
            }
          }
          EXPECT_GT(inked, 0) << Where(size, fontClass) << " '" << static_cast<char>(ch) << "'";
        }
      }
    }
  }
}

// A cell wider than the font's advance leaves the spare pixels on both sides: the
// ink of an ordinary letter is as far from the left edge as from the right, give
// or take a pixel (at 1024 x 768 a 12-pixel cell holds an 11-pixel advance).
TEST_F(GlyphFitTest, GlyphsSitInTheMiddleOfWiderCells) {
  for (const ClientSize& size : kSizes) {
    for (int fontClass = 0; fontClass < 3; ++fontClass) {
      const int w = size.width / kScreenColumns;
      const CellFonts fonts = FitFontsToCell(library, w, AtlasCellHeight(fontClass, size.height));
      ASSERT_TRUE(fonts.regular && fonts.bold) << Where(size, fontClass);
      for (const Font* font : {fonts.regular.get(), fonts.bold.get()}) {
        for (char ch : std::string("mnoHU")) {
          const Rect ink = font->InkBox(static_cast<unsigned char>(ch));
          const int leftGap = fonts.left + ink.x0, rightGap = w - (fonts.left + ink.x1);
          EXPECT_LE(std::abs(leftGap - rightGap), 1)
              << Where(size, fontClass) << " '" << ch << "' leaves " << leftGap << " and "
              << rightGap;
        }
      }
    }
  }
}

TEST_F(GlyphFitTest, UnderlinesRunUnbrokenAcrossARowOfCells) {
  for (const ClientSize& size : kSizes) {
    for (int fontClass = 0; fontClass < 3; ++fontClass) {
      const CellFonts fonts =
          FitFontsToCell(library, size.width / kScreenColumns, AtlasCellHeight(fontClass, size.height));
      for (int style : {2, 3}) {
        // Grid row 0 of the atlas holds glyphs 0 to 79 of black on red: spaces,
        // punctuation, digits and capitals side by side.
        Surface atlas;
        DrawGlyphAtlas(fonts, 3 * style, atlas);
        bool unbroken = false;
        for (int y = 0; y < fonts.cellHeight && !unbroken; ++y) {
          int x = 0;
          while (x < kScreenColumns * fonts.cellWidth && atlas.Pixel(x, y) == kBlack) ++x;
          unbroken = x == kScreenColumns * fonts.cellWidth;
        }
        EXPECT_TRUE(unbroken) << Where(size, fontClass) << " style " << style;
      }
    }
  }
}

TEST_F(GlyphFitTest, LineDrawingCellsJoin) {
  Value(0, Param::CursorVisible) = 0;
  for (const ClientSize& size : kSizes) {
    for (int linesSetting : {0, 2, 1}) {
      UseGeometry(size, linesSetting);
      // A box of three rows across the whole width: l q…q k / x … x / m q…q j.
      Feed("\x1b[H\x1b(0l" + std::string(78, 'q') + "k\r\nx\x1b[80Gx\r\nm" + std::string(78, 'q') +
           "j\x1b(B");
      S().redrawAll = 1;
      Repaint();
      const int w = display->cellWidth, h = display->cellHeight;
      const int top = display->originY + display->areaTop[0] * h;
      const int left = w / 2, right = 79 * w + w / 2;  // the vertical strokes
      const int upper = top + h / 2, lower = top + 2 * h + h / 2;  // the horizontal ones
      const std::string where = std::to_string(size.width) + "x" + std::to_string(size.height) +
                                " lines setting " + std::to_string(linesSetting);
      for (int x = left; x <= right; ++x) {
        ASSERT_EQ(window.Pixel(x, upper), kWhite) << where << " top edge at x " << x;
        ASSERT_EQ(window.Pixel(x, lower), kWhite) << where << " bottom edge at x " << x;
      }
      for (int y = upper; y <= lower; ++y) {
        ASSERT_EQ(window.Pixel(left, y), kWhite) << where << " left edge at y " << y;
        ASSERT_EQ(window.Pixel(right, y), kWhite) << where << " right edge at y " << y;
      }
      EXPECT_EQ(window.Pixel(left - 1, upper), kBlack) << where;  // nothing past the corners
      EXPECT_EQ(window.Pixel(left, upper - 1), kBlack) << where;
      EXPECT_EQ(window.Pixel(right + 1, lower), kBlack) << where;
      EXPECT_EQ(window.Pixel(right, lower + 1), kBlack) << where;
    }
  }
}

TEST_F(GlyphFitTest, TextInItsOwnBackgroundColourIsAPlainRectangle) {
  const CellFonts fonts = FitFontsToCell(library, display->cellWidth, display->cellHeight);
  for (int k = 0; k < kAtlasCount; ++k) DrawGlyphAtlas(fonts, k, display->atlas[k]);
  Value(0, Param::CursorVisible) = 0;
  for (int colour = 0; colour < kColourCount; ++colour) {
    for (int style = 0; style < kGlyphStyles; ++style) {
      for (bool concealed : {false, true}) {
        // Concealed text in another colour shows its background just the same.
        const int foreground = concealed ? (colour + 1) % kColourCount : colour;
        const std::string rendition = std::to_string(30 + foreground) + ";" + std::to_string(40 + colour) +
                                      (style & 1 ? ";1" : "") + (style & 2 ? ";4" : "") +
                                      (concealed ? ";8" : "");
        Feed("\x1b[3;5H\x1b[" + rendition + "mW_\x1b[0m");
        Repaint();
        for (int column : {4, 5}) {
          EXPECT_TRUE(CellIs(3, column, ColourOf(colour)))
              << "colour " << colour << " style " << style << (concealed ? " concealed" : "")
              << " column " << column;
        }
      }
    }
  }
}

}  // namespace
}  // namespace pxterm
