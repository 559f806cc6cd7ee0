// The scroll painter and fast blank, driven by the emulator itself: pixels move by
// whole rows inside the region, the uncovered rows are filled, and no band ever
// reaches outside the rows concerned or the session's area.
#include <string>
#include <vector>

#include "DisplayFixture.h"

namespace pxterm {
namespace {

constexpr Colour kMarker = Rgb(1, 2, 3);

class ScrollPaintTest : public DisplayTest {
 protected:
  // Writes 'A' + row (wrapping after 'Z') in column 0 of every page row and paints.
  void FillPage(int rows) {
    std::string bytes;
    for (int r = 0; r < rows; ++r) {
      bytes += "\x1b[" + std::to_string(r + 1) + ";1H";
      bytes += static_cast<char>('A' + r % 26);
    }
    Feed(bytes);
    Repaint();
  }
  Colour Letter(int pageRow) const { return ExpectedGlyph(0, 7, 0, 'A' + pageRow % 26 - 32); }
  std::vector<Colour> Snapshot() const {
    return std::vector<Colour>(window.Pixels(), window.Pixels() + kWidth * kHeight);
  }
};

TEST_F(ScrollPaintTest, LineFeedAtTheBottomMovesTheAreaUpAndLeavesTheCursorBehind) {
  FillPage(24);  // cursor ends on row 23, column 1
  window.FillRect(0, 25 * 23, kWidth, 26 * 23, kMarker);  // the row below the area
  const Tick before = clock.Now();
  Feed("\n");
  EXPECT_EQ(clock.Now() - before, 2u);  // the smooth-scroll pause
  for (int screenRow = 1; screenRow <= 23; ++screenRow) {
    EXPECT_TRUE(CellIs(screenRow, 0, Letter(screenRow))) << screenRow;
  }
  EXPECT_TRUE(CellIs(23, 1, ExpectedGlyph(0, 7, 0, 0)));  // no cursor image moved up
  EXPECT_TRUE(RowIs(24, kBlack));
  EXPECT_TRUE(RowIs(25, kMarker));
  // The moved rows are marked painted; the next repaint only draws the cursor.
  Repaint();
  EXPECT_TRUE(CellIs(24, 1, ExpectedGlyph(0, 0, 7, 0)));
  EXPECT_TRUE(CellIs(24, 0, kBlack));
}

TEST_F(ScrollPaintTest, InsertLineMovesTheRestOfTheRegionDownInsideIt) {
  FillPage(24);
  window.FillRect(0, 25 * 23, kWidth, 26 * 23, kMarker);
  Feed("\x1b[11;1H\x1b[L");  // page row 10; the emulator passes rows 10 to 22
  EXPECT_TRUE(CellIs(10, 0, Letter(9)));
  EXPECT_TRUE(RowIs(11, kBlack));
  for (int pageRow = 10; pageRow <= 22; ++pageRow) {
    EXPECT_TRUE(CellIs(pageRow + 2, 0, Letter(pageRow))) << pageRow;
  }
  EXPECT_TRUE(RowIs(25, kMarker));  // clipped at the bottom of the area
}

TEST_F(ScrollPaintTest, AHiddenSessionOnlyAsksForARedraw) {
  FillPage(24);
  const std::vector<Colour> before = Snapshot();
  S(1).redrawAll = 0;
  Feed("\x1b[24;1H\n", 1);
  EXPECT_EQ(S(1).redrawAll, 1);
  Feed("\x1b[2J", 1);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ScrollPaintTest, RowsScrollingIntoViewFromBelowArePaintedNext) {
  Value(0, Param::PageRows) = 4;  // 48 rows on a 24-row area
  S().Initialise();
  S().Reset();
  Repaint();
  FillPage(48);
  Feed("\x1b[H");
  Repaint();
  ASSERT_EQ(display->viewTop[0], 0);
  window.FillRect(0, 25 * 23, kWidth, 26 * 23, kMarker);
  Feed("\x1b[M");  // delete line 0 of rows 0 to 47
  EXPECT_TRUE(CellIs(1, 1, kBlack));
  EXPECT_TRUE(CellIs(2, 0, Letter(2)));
  EXPECT_TRUE(CellIs(23, 0, Letter(23)));
  EXPECT_TRUE(RowIs(24, kBlack));
  EXPECT_TRUE(RowIs(25, kMarker));
  Repaint();  // page row 23 now holds what was row 24
  EXPECT_TRUE(CellIs(24, 0, Letter(24)));
}

TEST_F(ScrollPaintTest, ScrollPastTheViewMarksTheRowsThatComeIntoView) {
  Value(0, Param::PageRows) = 4;
  S().Initialise();
  S().Reset();
  Repaint();
  for (int r = 0; r < 48; ++r) S().MarkLine(r, kMarkPainted);
  EXPECT_TRUE(display->ScrollPaint(0, 1, 0, 47));
  for (int r = 0; r < 48; ++r) {
    const bool marked = S().MarkAt(r, 0) == kMarkChanged;
    EXPECT_EQ(marked, r >= 22 && r <= 46) << r;
  }
}

TEST_F(ScrollPaintTest, BandsOfAnInactiveSessionStayInsideItsArea) {
  // 44 lines, session 2 active: session 1 shows page rows 0 to 16 on screen rows 1 to 17.
  Value(0, Param::DisplayLines) = 2;
  Value(0, Param::BothSessionsShown) = 1;
  active.Set(1);
  display->ComputeDisplayGeometry();
  display->LayoutSessionAreas();
  FillSyntheticAtlases();
  display->fullRedraw = true;
  display->RenderSession(0);
  display->RenderSession(1);
  display->fullRedraw = false;
  const std::vector<Colour> before = Snapshot();
  // Insert and delete below the shown rows, and erase them: nothing is visible.
  Feed("\x1b[21;1H\x1b[2L\x1b[2M\x1b[J");
  EXPECT_EQ(Snapshot(), before);
  // The session is shown beside the active one: rows from 22 down stay marked.
  EXPECT_FALSE(display->ScrollPaint(0, 1, 0, 23));
  EXPECT_TRUE(display->ScrollPaint(1, 1, 0, 23));
}

TEST_F(ScrollPaintTest, FastBlankFillsOnlyTheVisibleRowsAndClearsTheirMarks) {
  Value(0, Param::PageRows) = 4;
  S().Initialise();
  S().Reset();
  FillPage(48);
  Feed("\x1b[H");
  Repaint();
  window.FillRect(0, 25 * 23, kWidth, 26 * 23, kMarker);
  for (int r = 0; r < 48; ++r) S().MarkLine(r, kMarkChanged);
  display->FastBlank(0, 0, 48);
  for (int screenRow = 1; screenRow <= 24; ++screenRow) EXPECT_TRUE(RowIs(screenRow, kBlack)) << screenRow;
  EXPECT_TRUE(RowIs(25, kMarker));
  EXPECT_EQ(S().MarkAt(23, 79), kMarkPainted);
  EXPECT_EQ(S().MarkAt(23, 139), kMarkPainted);
  EXPECT_EQ(S().MarkAt(24, 0), kMarkChanged);

  // Rows wholly outside the view draw nothing at all.
  window.Fill(kMarker);
  display->FastBlank(0, 30, 5);
  display->FastBlank(0, -10, 5);
  EXPECT_TRUE(RowIs(1, kMarker));
  EXPECT_TRUE(RowIs(0, kMarker));
  EXPECT_EQ(S().MarkAt(30, 0), kMarkChanged);
}

TEST_F(ScrollPaintTest, APendingFullRedrawIsKeptAndNotPaintedOver) {
  FillPage(24);
  const std::vector<Colour> before = Snapshot();
  Feed("\x1b[2 P");  // another page: only a full redraw shows it
  ASSERT_EQ(S().redrawAll, 1);
  Feed("\x1b[24;1H\n");
  EXPECT_EQ(S().redrawAll, 1);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace pxterm
