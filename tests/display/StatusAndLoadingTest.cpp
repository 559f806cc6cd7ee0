// The indicator line texts and when the line is drawn, the host-writable status
// line, and the loading layout with its progress figures.
#include <cstring>
#include <string>

#include "DisplayFixture.h"
#include "display/StatusText.h"

namespace pxterm {
namespace {

constexpr Colour kMarker = Rgb(1, 2, 3);

TEST_F(DisplayTest, PositionText) {
  struct Case {
    int page, row, col;  // row and column as shown, from 1
    const char* text;
  };
  const Case cases[] = {
      {0, 1, 1, "    1:1  "}, {2, 12, 80, "3  12:80 "}, {0, 1, 100, "    1:100"},
      {0, 3, 1, "    3:1  "}, {4, 50, 10, "5  50:10 "}, {1, 9, 139, "2   9:139"},
  };
  for (const Case& c : cases) {
    char text[kPositionTextLength + 1];
    FormatPositionText(c.page, c.row, c.col, text);
    EXPECT_STREQ(text, c.text);
  }
  // In origin mode the row counts from the top margin: row 7 below a margin at 5.
  Feed("\x1b[5;20r\x1b[?6h\x1b[3;1H");
  char text[kPositionTextLength + 1];
  FormatPositionText(S(), text);
  EXPECT_STREQ(text, "    3:1  ");
  Feed("\x1b[?6l\x1b[r");
}

TEST_F(DisplayTest, PrinterRouteAndSessionText) {
  struct Case {
    bool portSet, lpt1, com2Open, ready;
    int controller, held, sessionIndex;
    const char* text;
  };
  const Case cases[] = {
      {false, false, true, false, 0, 0, 0, "PRNT:NONE  SES1"},
      {false, false, false, false, 0, 0, 1, "PRNT:AUX   SES2"},
      {false, false, false, false, 1, 0, 0, "PRNT:CTRL  SES1"},
      {true, true, false, true, 0, 0, 0, "PRNT:PARA  SES1"},
      {true, false, false, true, 0, 1, 1, "PRNT:SER   HOLD"},
      {true, true, false, true, 1, 0, 0, "PRNT:CTRL  SES1"},
      {true, true, false, false, 1, 0, 0, "PRNT:NONE  SES1"},
  };
  for (const Case& c : cases) {
    StatusInputs in;
    in.printerPortSet = c.portSet;
    in.printerIsLpt1 = c.lpt1;
    in.deviceCom2Open = c.com2Open;
    in.printerReady = c.ready;
    in.held[c.sessionIndex] = c.held;
    Session& s = S();
    s.SetPrinterController(c.controller != 0);
    char text[32];
    FormatRouteText(s, in, c.sessionIndex, text);
    EXPECT_STREQ(text, c.text);
  }
  // The indicator of session 1 on page 0 at 1,1 reads as the loading placeholder.
  char position[kPositionTextLength + 1];
  char route[32];
  S().SetPrinterController(false);
  Feed("\x1b[H");
  StatusInputs com2;
  com2.deviceCom2Open = true;
  FormatPositionText(S(), position);
  FormatRouteText(S(), com2, 0, route);
  EXPECT_EQ(std::string(position) + route, "    1:1  PRNT:NONE  SES1");
}

TEST_F(DisplayTest, IndicatorLineIsDrawnOnRefreshOrWhenTheCursorMoves) {
  const int separator = 23 - 2;
  window.Fill(kMarker);
  display->PaintStatusLines();
  EXPECT_EQ(window.Pixel(0, 0), kBlack);  // refreshed: the row is blanked
  EXPECT_EQ(window.Pixel(0, separator), kWhite);
  EXPECT_EQ(window.Pixel(799, separator), kWhite);
  EXPECT_EQ(display->statusRefresh[0], 0);

  window.Fill(kMarker);
  display->PaintStatusLines();  // nothing changed
  EXPECT_EQ(window.Pixel(400, separator), kMarker);

  Feed("\x1b[1;6H");  // the column figure is redrawn with the rule under it, nothing else
  display->PaintStatusLines();
  const int columnFigure = (9 + 6) * display->cellWidth;  // "   1:6   " from column 9
  EXPECT_EQ(window.Pixel(columnFigure + 1, separator), kWhite);
  EXPECT_EQ(window.Pixel(columnFigure - 1, separator), kMarker);  // the row figure is the same
  EXPECT_EQ(window.Pixel(400, separator), kMarker);
  EXPECT_EQ(window.Pixel(0, 0), kMarker);

  window.Fill(kMarker);
  S().SetPrinterController(true);  // a change of controller mode refreshes the line
  display->PaintStatusLines();
  EXPECT_EQ(window.Pixel(0, 0), kBlack);
}

TEST_F(DisplayTest, HostWritableLineBelowTheArea) {
  Value(0, Param::StatusLineType) = 2;
  Feed("\x1b[1$}\x1b[7mQ\x1b[0$}");
  window.Fill(kMarker);
  display->PaintStatusLines();
  EXPECT_EQ(window.Pixel(0, 0), kBlack);            // refresh blanks the indicator row
  EXPECT_EQ(window.Pixel(400, 23 - 2), kBlack);     // but draws no indicator text or separator
  EXPECT_TRUE(CellIs(25, 0, ExpectedGlyph(0, 0, 7, 'Q' - 32)));
  EXPECT_TRUE(CellIs(25, 1, kMarker));              // unmarked cells are left alone

  // A full redraw paints the cells never written (zeros) as spaces, not glyph 0x00.
  display->fullRedraw = true;
  window.Fill(kMarker);
  S(0).CellAt(kStatusLine, 2).attributes.background = 44;
  display->PaintStatusLines();
  EXPECT_TRUE(CellIs(25, 2, ExpectedGlyph(0, 7, 4, 0)));
}

TEST_F(DisplayTest, OnlyTheActiveSessionsHostLineIsPaintedInSplitScreen) {
  Value(0, Param::DisplayLines) = 2;
  Value(0, Param::BothSessionsShown) = 1;
  Value(0, Param::StatusLineType) = 2;
  Value(1, Param::StatusLineType) = 2;
  active.Set(1);
  display->ComputeDisplayGeometry();
  display->LayoutSessionAreas();
  FillSyntheticAtlases();
  Feed("\x1b[1$}A\x1b[0$}", 0);
  Feed("\x1b[1$}B\x1b[0$}", 1);
  window.Fill(kMarker);
  display->PaintStatusLines();
  // Session 2 (active) rows 19 to 42, its line on row 43; session 1's would be row 18.
  EXPECT_TRUE(CellIs(43, 0, ExpectedGlyph(0, 7, 0, 'B' - 32)));
  EXPECT_FALSE(CellIs(18, 0, ExpectedGlyph(0, 7, 0, 'A' - 32)));
  EXPECT_EQ(S(0).MarkAt(kStatusLine, 0), kMarkChanged);
}

TEST_F(DisplayTest, LoadingLayoutAndProgress) {
  Value(0, Param::DisplayLines) = 1;  // the layout uses the base cell size whatever the class
  display->ComputeDisplayGeometry();
  window.Fill(kMarker);
  display->DrawLoadingLayout();
  EXPECT_EQ(display->cellHeight, 23);
  EXPECT_EQ(window.Pixel(799, 599), kBlack);
  EXPECT_EQ(window.Pixel(0, 21), kWhite);  // separator, on the text underline's row
  EXPECT_EQ(window.Pixel(799, 21), kWhite);
  EXPECT_EQ(window.Pixel(0, 22), kBlack);

  // The progress texts overwrite from column 59; two trailing spaces reach 63.
  const int bottomRow = 22;  // below the underline, outside any character box
  window.FillRect(500, 0, 800, 23, kMarker);
  display->ShowProgress("50% ");
  EXPECT_EQ(window.Pixel(590, bottomRow), kBlack);
  EXPECT_EQ(window.Pixel(629, bottomRow), kBlack);
  EXPECT_EQ(window.Pixel(630, bottomRow), kMarker);
  EXPECT_EQ(window.Pixel(589, bottomRow), kMarker);  // "Loading: " is left in place
  EXPECT_EQ(window.Pixel(590, 21), kWhite);          // underlined
  EXPECT_EQ(window.Pixel(630, 21), kMarker);
  display->ShowProgress("05%  ");
  EXPECT_EQ(window.Pixel(639, bottomRow), kBlack);
  EXPECT_EQ(window.Pixel(640, bottomRow), kMarker);
}

// Without atlas files the atlases are made for the letter's cell, and each colour
// set is drawn the first time a cell shows a glyph of it: one set for a line of
// plain text in the default colours, and the cell shows its character.
TEST_F(DisplayTest, LoadingAtlasesWithoutFilesDrawsSetsOnFirstUseAndResetsTheGeometry) {
  FontLibrary library;
  if (!library.Open(SystemRegularFacePath(), SystemBoldFacePath())) GTEST_SKIP() << "no font";
  display->CreateBaseFont(library);
  testing::TempRoot folder;
  RootFolder root(folder.Dir());
  display->root = &root;
  Value(0, Param::DisplayLines) = 2;
  int presented = 0;
  display->presentHook = [&] { ++presented; };
  S().redrawAll = 0;
  display->statusRefresh[0] = display->statusRefresh[1] = 0;
  bool afterGeometryRan = false;
  display->LoadGlyphAtlases('B', [&] { afterGeometryRan = display->cellHeight == 600 / 44; });
  EXPECT_EQ(presented, 12);
  EXPECT_TRUE(afterGeometryRan);
  for (const Surface& atlas : display->atlas) {
    EXPECT_EQ(atlas.Width(), 800);
    EXPECT_EQ(atlas.Height(), kAtlasRows * (600 / 44));
  }
  EXPECT_EQ(S().redrawAll, 1);
  EXPECT_EQ(display->statusRefresh[0], 1);
  EXPECT_EQ(display->statusRefresh[1], 1);
  EXPECT_EQ(display->fontClass, 1);
  EXPECT_EQ(display->AtlasLetter(), 'B');
  EXPECT_EQ(display->glyphSets.SetsDrawn(), 0);

  Feed("\x1b[?25lHHHH");
  Repaint();
  EXPECT_EQ(display->glyphSets.SetsDrawn(), 1);
  int lit = 0;
  for (int dy = 0; dy < display->cellHeight; ++dy) {
    for (int dx = 0; dx < display->cellWidth; ++dx) lit += CellPixel(1, 0, dx, dy) != CellPixel(1, 10, 0, 0);
  }
  EXPECT_GT(lit, 5) << "the H shows";
}

}  // namespace
}  // namespace pxterm
