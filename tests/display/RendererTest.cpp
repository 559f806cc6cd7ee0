// Painting cells: colour pairs, reverse and blink, concealed cells, every cursor
// style on both screen schemes, the line-drawing cells, full redraws and the view
// following the cursor down a page taller than the area.
#include "DisplayFixture.h"

namespace pxterm {
namespace {

constexpr Colour kMarker = Rgb(1, 2, 3);

class RendererTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    Repaint();  // the first full repaint clears every mark
  }
  // Puts one character with a rendition at page row r, column c, marked changed.
  void Put(int r, int c, char ch, CellAttributes a = {}, std::uint8_t set = kSetNormal) {
    S().CellAt(r, c) = Cell{static_cast<std::uint8_t>(ch), set, a};
    S().SetMark(r, c, kMarkChanged);
  }
};

TEST_F(RendererTest, CellColoursFromRenditionReverseBlinkAndConcealment) {
  struct Case {
    const char* what;
    int reverseScreen;
    CellAttributes attr;
    int phase;
    char ch;
    int style, fg, bg, glyph;
  };
  auto A = [](std::uint8_t fg, std::uint8_t bg) {
    CellAttributes a;
    a.foreground = fg;
    a.background = bg;
    return a;
  };
  auto With = [](CellAttributes a, void (*f)(CellAttributes&)) { f(a); return a; };
  const Case cases[] = {
      {"yellow on blue", 0, A(33, 44), 0, 'A', 0, 3, 4, 33},
      {"reversed yellow on blue", 0, With(A(33, 44), [](CellAttributes& a) { a.reverse = 1; }), 0, 'A', 0, 4, 3, 33},
      {"default dark scheme", 0, A(0, 0), 0, 'A', 0, 7, 0, 33},
      {"default light scheme", 1, A(0, 0), 0, 'A', 0, 0, 7, 33},
      {"blink, phase 0", 0, With(A(0, 0), [](CellAttributes& a) { a.blink = 1; }), 0, 'A', 0, 7, 0, 33},
      {"blink, phase 1", 0, With(A(0, 0), [](CellAttributes& a) { a.blink = 1; }), 1, 'A', 0, 0, 7, 33},
      {"blink reversed, phase 0", 0, With(A(0, 0), [](CellAttributes& a) { a.blink = 1; a.reverse = 1; }), 0, 'A', 0, 0, 7, 33},
      {"blink reversed, phase 1", 0, With(A(0, 0), [](CellAttributes& a) { a.blink = 1; a.reverse = 1; }), 1, 'A', 0, 7, 0, 33},
      {"bold white on black", 0, With(A(37, 40), [](CellAttributes& a) { a.bold = 1; }), 0, ' ', 1, 7, 0, 0},
      {"bold underlined red", 0, With(A(31, 0), [](CellAttributes& a) { a.bold = 1; a.underline = 1; }), 0, 'q', 3, 1, 0, 'q' - 32},
      {"code 38 is black", 0, A(38, 47), 0, 'x', 0, 0, 7, 'x' - 32},
      {"same colours: plain blue", 0, A(34, 44), 0, 'W', 0, 0, 4, 0},
      {"same colours: plain black", 0, A(30, 0), 0, 'W', 0, 1, 0, 0},
      {"concealed: background only", 0, With(A(33, 44), [](CellAttributes& a) { a.invisible = 1; }), 0, 'S', 0, 3, 4, 0},
      {"concealed reversed", 0, With(A(33, 44), [](CellAttributes& a) { a.invisible = 1; a.reverse = 1; }), 0, 'S', 0, 4, 3, 0},
      {"control code shows a space", 0, A(0, 0), 0, '\x05', 0, 7, 0, 0},
  };
  Value(0, Param::CursorVisible) = 0;
  for (const Case& c : cases) {
    Value(0, Param::ReverseScreen) = c.reverseScreen;
    display->blinkPhase = c.phase;
    Put(3, 20, c.ch, c.attr);
    Repaint();
    EXPECT_TRUE(CellIs(4, 20, ExpectedGlyph(c.style, c.fg, c.bg, c.glyph))) << c.what;
    EXPECT_EQ(S().MarkAt(3, 20), kMarkPainted) << c.what;
  }
}

TEST_F(RendererTest, CursorStylesOnBothSchemes) {
  struct Case {
    int reverseScreen, style, phase;
    int fg, bg;       // colours of the cursor cell's glyph
    Colour line;      // the pixel row under the cell, kMarker when nothing is drawn there
  };
  const Case cases[] = {
      {0, 0, 0, 0, 7, kMarker}, {0, 0, 1, 7, 0, kMarker}, {0, 1, 0, 0, 7, kMarker},
      {0, 1, 1, 0, 7, kMarker}, {1, 1, 0, 0, 7, kMarker}, {1, 0, 1, 7, 0, kMarker},
      {0, 2, 0, 7, 0, kWhite},  {0, 2, 1, 7, 0, kBlack},  {0, 3, 1, 7, 0, kWhite},
      {1, 3, 0, 0, 7, kWhite},  {1, 2, 1, 0, 7, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scheme " << c.reverseScreen << " style " << c.style
                                      << " phase " << c.phase);
    Value(0, Param::ReverseScreen) = c.reverseScreen;
    Value(0, Param::CursorStyle) = c.style;
    display->blinkPhase = c.phase;
    Put(5, 10, 'A');
    Feed("\x1b[6;11H");
    display->paintedCursor[0] = PagePosition{5, 10};  // no old cursor elsewhere
    window.FillRect(100, 7 * 23, 110, 7 * 23 + 1, kMarker);  // top pixel row of the cell below
    Repaint();
    EXPECT_TRUE(CellIs(6, 10, ExpectedGlyph(0, c.fg, c.bg, 'A' - 32)));
    EXPECT_EQ(CellPixel(7, 10, 0, 0), c.line);
    EXPECT_EQ(CellPixel(7, 10, 9, 0), c.line);
  }
}

TEST_F(RendererTest, HiddenCursorAndTheInactiveSessionPaintPlainCells) {
  Value(0, Param::CursorVisible) = 0;
  Put(5, 10, 'A');
  Feed("\x1b[6;11H");
  Repaint();
  EXPECT_TRUE(CellIs(6, 10, ExpectedGlyph(0, 7, 0, 'A' - 32)));

  // Split screen: session 2 is not active, its cursor cell is an ordinary cell.
  Value(0, Param::CursorVisible) = 1;
  Value(0, Param::DisplayLines) = 1;
  Value(0, Param::BothSessionsShown) = 1;
  display->ComputeDisplayGeometry();
  display->LayoutSessionAreas();
  FillSyntheticAtlases();
  Session& second = S(1);
  second.CellAt(2, 3).character = 'B';
  second.SetMark(2, 3, kMarkChanged);
  Feed("\x1b[3;4H", 1);
  display->RenderSession(1);
  EXPECT_TRUE(CellIs(display->areaTop[1] + 2, 3, ExpectedGlyph(0, 7, 0, 'B' - 32)));
}

TEST_F(RendererTest, LineDrawingCells) {
  // Every stroke and fill stays inside the cell (the marker around it survives);
  // strokes reach the cell's edges so that neighbours join.
  // Cell at screen row 10, column 30: x0 = 300, y0 = 230, 10 x 23, middle (305, 241).
  const int x0 = 300, y0 = 230, x1 = 310, y1 = 253, xm = 305, ym = 241;
  struct Probe {
    int x, y;
    Colour colour;
  };
  struct Case {
    char ch;
    Probe probes[6];
  };
  const Case cases[] = {
      {'q', {{x0, ym, kWhite}, {x1 - 1, ym, kWhite}, {xm, ym - 1, kBlack}, {x1, ym, kMarker}, {xm, y1, kMarker}, {xm, y0, kBlack}}},
      {'x', {{xm, y0, kWhite}, {xm, y1 - 1, kWhite}, {xm, y1, kMarker}, {xm - 1, ym, kBlack}, {xm, y0 - 1, kMarker}, {x0, ym, kBlack}}},
      {'l', {{xm, ym, kWhite}, {x1 - 1, ym, kWhite}, {xm, y1 - 1, kWhite}, {xm - 1, ym, kBlack}, {x1, ym, kMarker}, {xm, y1, kMarker}}},
      {'j', {{x0, ym, kWhite}, {xm, y0, kWhite}, {xm + 1, ym, kBlack}, {xm, ym + 1, kBlack}, {x0 - 1, ym, kMarker}, {xm, y0 - 1, kMarker}}},
      {'n', {{x0, ym, kWhite}, {x1 - 1, ym, kWhite}, {xm, y0, kWhite}, {xm, y1 - 1, kWhite}, {x0, y0, kBlack}, {x1 - 1, y1 - 1, kBlack}}},
      {'o', {{x0, y0, kWhite}, {x1 - 1, y0, kWhite}, {x0, y0 + 1, kBlack}, {x0, ym, kBlack}, {x1, y0, kMarker}, {x0, y1, kMarker}}},
      {'s', {{x0, y1 - 1, kWhite}, {x1 - 1, y1 - 1, kWhite}, {x0, y1 - 2, kBlack}, {x0, y1, kMarker}, {x0, y0, kBlack}, {x1, y1 - 1, kMarker}}},
      {'p', {{x0, y0 + 7, kWhite}, {x0, y0 + 6, kBlack}, {x0, y0 + 8, kBlack}, {x0, ym, kBlack}, {x0, y1 - 7, kBlack}, {x0, y0, kBlack}}},
      {'r', {{x0, y1 - 7, kWhite}, {x0, y1 - 8, kBlack}, {x0, y1 - 6, kBlack}, {x0, y0 + 7, kBlack}, {x0, ym, kBlack}, {x0, y0, kBlack}}},
      {'a', {{x0, y0, kBlack}, {xm, ym, kBlack}, {x1 - 1, y1 - 1, kBlack}, {xm, y1, kMarker}, {x1, ym, kMarker}, {x0, y0 - 1, kMarker}}},
  };
  for (const Case& c : cases) {
    window.Fill(kMarker);
    Put(9, 30, c.ch, {}, kSetSpecial);
    Repaint();
    for (const Probe& p : c.probes) {
      EXPECT_EQ(window.Pixel(p.x, p.y), p.colour) << "'" << c.ch << "' at " << p.x << "," << p.y;
    }
  }
  // 'A' and the other characters outside the drawn range come from the atlas.
  Put(9, 30, 'A', {}, kSetSpecial);
  Repaint();
  EXPECT_TRUE(CellIs(10, 30, ExpectedGlyph(0, 7, 0, 'A' - 32)));
  // Any set other than the special graphics one draws the glyph.
  Put(9, 30, 'q', {}, 'Z');
  Repaint();
  EXPECT_TRUE(CellIs(10, 30, ExpectedGlyph(0, 7, 0, 'q' - 32)));
  // A concealed line-drawing cell shows its background only.
  CellAttributes concealed;
  concealed.invisible = 1;
  Put(9, 30, 'q', concealed, kSetSpecial);
  Repaint();
  EXPECT_TRUE(CellIs(10, 30, kBlack));
}

TEST_F(RendererTest, LineDrawingAtTheSurfaceEdgeStaysInside) {
  // Strokes to the left and up end on a point one pixel past the cell (excluded);
  // at the edges of the surface that point is outside it.
  Value(0, Param::CursorVisible) = 0;
  window.Resize(800, 26 * 23);
  display->SetClientArea(0, 0, 800, 26 * 23);
  display->ComputeDisplayGeometry();
  for (char ch : {'j', 'k', 'l', 'm'}) {
    Put(0, 0, ch, {}, kSetSpecial);
    display->PaintCell(S(), 0, 0, 10, 23, 0, 0, 23, 10, 0);
    S().CellAt(kStatusLine, 79).character = static_cast<std::uint8_t>(ch);
    S().CellAt(kStatusLine, 79).set = kSetSpecial;
    display->PaintCell(S(), 790, 575, 800, 598, kStatusLine, 79, 23, 10, 0);
    const bool up = ch == 'j' || ch == 'm';
    const bool right = ch == 'l' || ch == 'm';
    EXPECT_EQ(window.Pixel(5, 0), up ? kWhite : kBlack) << ch;             // top edge
    EXPECT_EQ(window.Pixel(799, 586), right ? kWhite : kBlack) << ch;      // right edge
    EXPECT_EQ(window.Pixel(795, 597), up ? kBlack : kWhite) << ch;         // bottom edge
  }
}

TEST_F(RendererTest, FullRedrawFillsOnceAndSkipsBlankDefaultCells) {
  Feed("\x1b[2;1HA\x1b[44m \x1b[0m");
  window.Fill(kMarker);
  S().redrawAll = 1;
  Repaint();
  EXPECT_EQ(window.Pixel(0, 0), kBlack);
  EXPECT_EQ(window.Pixel(799, 599), kBlack);  // the whole client area
  EXPECT_TRUE(CellIs(2, 0, ExpectedGlyph(0, 7, 0, 'A' - 32)));
  EXPECT_TRUE(CellIs(2, 1, ExpectedGlyph(0, 7, 4, 0)));  // a blue space is painted
  EXPECT_TRUE(CellIs(5, 5, kBlack));                     // a blank cell is not
  EXPECT_EQ(S().MarkAt(4, 5), kMarkPainted);
  EXPECT_EQ(display->statusRefresh[0], 1);
  EXPECT_EQ(display->statusRefresh[1], 1);
  EXPECT_EQ(S().redrawAll, 0);
}

TEST_F(RendererTest, ViewFollowsTheCursorDownATallerPage) {
  Value(0, Param::PageRows) = 1;  // 25 rows on a 24-row area
  S().Initialise();
  S().Reset();
  Repaint();
  Feed("\x1b[2;1HA\x1b[24;1HY");
  Repaint();
  EXPECT_TRUE(CellIs(2, 0, ExpectedGlyph(0, 7, 0, 'A' - 32)));
  Feed("\x1b[25;1HZ");
  Repaint();
  EXPECT_EQ(display->viewTop[0], 1);
  EXPECT_TRUE(CellIs(1, 0, ExpectedGlyph(0, 7, 0, 'A' - 32)));  // moved up by the view shift
  EXPECT_TRUE(CellIs(23, 0, ExpectedGlyph(0, 7, 0, 'Y' - 32)));
  EXPECT_TRUE(CellIs(24, 0, ExpectedGlyph(0, 7, 0, 'Z' - 32)));
  EXPECT_TRUE(CellIs(24, 1, ExpectedGlyph(0, 0, 7, 0)));  // the block cursor on the last area row
  // Back to the top: the picture moves down again.
  Feed("\x1b[1;1H");
  Repaint();
  EXPECT_EQ(display->viewTop[0], 0);
  EXPECT_TRUE(CellIs(2, 0, ExpectedGlyph(0, 7, 0, 'A' - 32)));
}

}  // namespace
}  // namespace pxterm
