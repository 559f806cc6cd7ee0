// Cell geometry, the split-screen layouts, the colour-pair table and glyph lookup.
#include <set>
#include <utility>

#include "DisplayFixture.h"

namespace pxterm {
namespace {

// Checks the numbers that painting relies on: the cell size, the screen rows given to each
// session, the numbering of colour pairs and the place of a glyph in its atlas. The display tests
// write settings into parameter set 0, then call ComputeDisplayGeometry and, where areas matter,
// LayoutSessionAreas after it. The glyph tests call free functions and need no display. Expected
// values are written out in tables, so a change in rounding or numbering shows up as a failing
// row.
TEST_F(DisplayTest, CellSizeFollowsTheDisplayLinesParameter) {
  struct Case {
    int parameter;
    int lines;
    int fontClass;
    int cellHeight;
    char letter;
  };
  // A cell is 640 / 80 = 8 wide, and its height is the client height over the line count, rounded
  // down: 480 / 26 gives 18, 480 / 49 gives 9, 480 / 44 gives 10. The out-of-range values 7 and -1
  // give the same as 0.
  const Case cases[] = {{0, 26, 0, 18, 'A'}, {1, 49, 2, 9, 'C'}, {2, 44, 1, 10, 'B'}, {7, 26, 0, 18, 'A'},
                        {-1, 26, 0, 18, 'A'}};
  display->SetClientArea(0, 0, 640, 480);
  for (const Case& c : cases) {
    Value(0, Param::DisplayLines) = c.parameter;
    display->ComputeDisplayGeometry();
    EXPECT_EQ(display->displayLines, c.lines) << c.parameter;
    EXPECT_EQ(display->fontClass, c.fontClass) << c.parameter;
    EXPECT_EQ(display->cellWidth, 8) << c.parameter;
    EXPECT_EQ(display->cellHeight, c.cellHeight) << c.parameter;
    EXPECT_EQ(display->AtlasLetter(), c.letter) << c.parameter;
  }
}

TEST_F(DisplayTest, SessionAreasForOneAndTwoSessions) {
  struct Case {
    int parameter39;
    int split;
    int activeSession;
    int area[2][3];  // top, rows, last of each session
  };
  // The last row is top + rows - 1. In a split the active session keeps 24 rows and the other gets
  // what remains: 22 of 49 lines, 17 of 44. Which session is active therefore also moves the
  // second area, from row 27 to 24 or 19.
  const Case cases[] = {
      {0, 0, 0, {{1, 24, 24}, {1, 24, 24}}},
      {1, 0, 1, {{1, 47, 47}, {1, 47, 47}}},
      {1, 1, 0, {{1, 24, 24}, {27, 22, 48}}},
      {1, 1, 1, {{1, 22, 22}, {24, 24, 47}}},
      {2, 1, 0, {{1, 24, 24}, {27, 17, 43}}},
      {2, 1, 1, {{1, 17, 17}, {19, 24, 42}}},
      // 26 lines have no room for a second area: one session is shown.
      {0, 1, 0, {{1, 24, 24}, {1, 24, 24}}},
      {0, 1, 1, {{1, 24, 24}, {1, 24, 24}}},
  };
  for (const Case& c : cases) {
    Value(0, Param::DisplayLines) = c.parameter39;
    Value(0, Param::BothSessionsShown) = c.split;
    active.Set(c.activeSession);
    display->ComputeDisplayGeometry();
    display->LayoutSessionAreas();
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(::testing::Message() << "p39=" << c.parameter39 << " split=" << c.split
                                        << " active=" << c.activeSession << " session " << k);
      EXPECT_EQ(display->areaTop[k], c.area[k][0]);
      EXPECT_EQ(display->areaRows[k], c.area[k][1]);
      EXPECT_EQ(display->areaLast[k], c.area[k][2]);
    }
    EXPECT_EQ(display->BothSessionsShown(), c.split == 1 && c.parameter39 != 0);
  }
}

TEST_F(DisplayTest, ViewStaysInsideThePageWhenTheAreaGrows) {
  Value(0, Param::DisplayLines) = 1;
  Value(0, Param::BothSessionsShown) = 1;
  active.Set(1);
  display->ComputeDisplayGeometry();
  display->LayoutSessionAreas();
  display->viewTop[0] = 2;  // 24-row page in a 22-row area
  // Cleared so that the 1 expected below can only come from the second layout.
  S(0).redrawAll = 0;
  // Without the split the area has 47 rows, more than the page's 24, so a view starting at row 2
  // is no longer valid.
  Value(0, Param::BothSessionsShown) = 0;
  display->LayoutSessionAreas();
  EXPECT_EQ(display->viewTop[0], 0);
  EXPECT_EQ(S(0).redrawAll, 1);
}

TEST(GlyphAtlas, ColourPairTableSpreadsTheFiftySixPairs) {
  std::set<std::pair<int, int>> seen;
  for (int fg = 0; fg < 8; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      const ColourPairEntry e = ColourPairTable(fg, bg);
      if (fg == bg) {
        // Equal colours have no set of their own; the renderer paints such a cell as a space from
        // another pair with the same background.
        EXPECT_EQ(e.atlas, -1);
        continue;
      }
      ASSERT_GE(e.atlas, 0);
      ASSERT_LE(e.atlas, 2);
      ASSERT_LE(e.set, 18);
      // The insertion fails on a duplicate, which proves that no two pairs share a set.
      EXPECT_TRUE(seen.insert({e.atlas, e.set}).second) << fg << "," << bg;
    }
  }
  EXPECT_EQ(seen.size(), 56u);
  EXPECT_EQ(seen.count({2, 2}), 0u);  // the unused set
  struct Case {
    int fg, bg, atlas, set;
  };
  // Pairs count up by foreground, then background, leaving out equal ones, with 19 sets to an
  // atlas. For 2 on 6 that is 2 * 7 + 5 = 19, so atlas 1, set 0. From 5 on 6 onwards the count is
  // one higher, because set 2 of atlas 2 is skipped.
  const Case cases[] = {{0, 1, 0, 0}, {2, 5, 0, 18}, {2, 6, 1, 0}, {3, 4, 1, 5}, {5, 2, 1, 18},
                        {5, 3, 2, 0}, {5, 4, 2, 1},  {5, 6, 2, 3}, {6, 5, 2, 10}, {7, 0, 2, 12},
                        {7, 6, 2, 18}};
  for (const Case& c : cases) {
    const ColourPairEntry e = ColourPairTable(c.fg, c.bg);
    EXPECT_EQ(e.atlas, c.atlas) << c.fg << "," << c.bg;
    EXPECT_EQ(e.set, c.set) << c.fg << "," << c.bg;
  }
}

TEST(GlyphAtlas, GlyphSourceFindsTheGlyphCell) {
  // Plain yellow on blue 'A': atlas 1, set 5, linear position 533.
  GlyphLocation at = GlyphSource(0, 3, 4, 'A' - 32, 10, 23);
  EXPECT_EQ(at.atlas, 1);
  // A set takes 100 positions on a grid 80 glyphs wide: 5 * 100 + 33 = 533 = 6 * 80 + 53.
  EXPECT_EQ(at.x, 53 * 10);
  EXPECT_EQ(at.y, 6 * 23);
  // Bold white on black space: atlas 5, set 12, position 1200.
  at = GlyphSource(1, 7, 0, 0, 10, 23);
  // Each style has three atlases, so bold (1) with pair atlas 2 gives 3 * 1 + 2 = 5.
  EXPECT_EQ(at.atlas, 5);
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 15 * 23);
  // The last glyph of the last set stays on grid row 23.
  at = GlyphSource(3, 7, 6, 95, 10, 23);
  EXPECT_EQ(at.atlas, 11);
  // 18 * 100 + 95 = 1895, and 1895 / 80 rounds down to 23.
  EXPECT_EQ(at.y, 23 * 23);
}

}  // namespace
}  // namespace pxterm
