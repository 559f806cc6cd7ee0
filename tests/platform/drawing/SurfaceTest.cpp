// Exact pixels of the surface operations: fills, lines, copies and band scrolls,
// including rectangles that reach past every edge, empty and inverted ones.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/drawing/Surface.h"
#include "platform/drawing/SurfacePicture.h"  // tests/platform/drawing

namespace pxterm {
namespace {

using testing::kInk;
using testing::kPaper;
using testing::Picture;
using testing::Rows;

// The tests draw on surfaces of a few pixels and compare the whole picture, or single pixels whose
// value tells where they came from, with results worked out by hand. Table cases run through one
// loop, where a new surface per case keeps earlier drawing out of the result. CopyTileRun has no
// hand-made pictures: it is held against a second surface painted tile by tile with CopyRect. The
// damage tests turn tracking on, clear the list, draw, and read the list back as text through
// RectsOf. The clearing must come first, since tracking starts with the whole surface noted.
struct FillCase {
  const char* name;
  int x0, y0, x1, y1;
  std::string expected;
};

TEST(SurfaceTest, FillRectCoversLeftTopInclusiveRightBottomExclusive) {
  const std::string blank = Rows({"......", "......", "......", "......"});
  // The 6 x 4 pictures show the half-open rule: 1,1 to 3,3 inks columns 1 and 2 of rows 1 and 2.
  // In the INT_MIN to INT_MAX case x1 - x0 would overflow an int, so the rectangle has to be
  // clipped before a width is computed.
  const FillCase cases[] = {
      {"inside", 1, 1, 3, 3, Rows({"......", ".##...", ".##...", "......"})},
      {"one pixel", 5, 3, 6, 4, Rows({"......", "......", "......", ".....#"})},
      {"past the top left", -5, -5, 2, 1, Rows({"##....", "......", "......", "......"})},
      {"past the bottom right", 4, 2, 100, 100, Rows({"......", "......", "....##", "....##"})},
      {"whole and more", INT_MIN, INT_MIN, INT_MAX, INT_MAX,
       Rows({"######", "######", "######", "######"})},
      {"empty width", 2, 0, 2, 4, blank},
      {"empty height", 0, 3, 6, 3, blank},
      {"inverted", 4, 3, 1, 1, blank},
      {"entirely left", -10, 0, 0, 4, blank},
      {"entirely below", 0, 4, 6, 9, blank},
  };
  for (const FillCase& c : cases) {
    Surface surface(6, 4, kPaper);
    surface.FillRect(c.x0, c.y0, c.x1, c.y1, kInk);
    EXPECT_EQ(Picture(surface), c.expected) << c.name;
  }
}

// The width stands last in the row of numbers, after the two end points.
struct LineCase {
  const char* name;
  int x0, y0, x1, y1, width;
  std::string expected;
};

// The end point is left out in either direction, so swapping the ends shifts the line by a pixel:
// 1 to 4 inks columns 1-3, but 4 to 1 inks columns 4-2. To reach column 0 leftwards, a line must
// therefore aim at -1. The shallow case rounds y = x / 3 to the nearest row: x = 2 gives 0.67 and
// row 1, x = 5 gives 1.67 and row 2. Two wide adds the row below, three wide one column on both
// sides.
TEST(SurfaceTest, DrawLineExcludesTheEndPointAndClips) {
  const LineCase cases[] = {
      {"rightwards", 1, 1, 4, 1, 1, Rows({"......", ".###..", "......", "......"})},
      {"leftwards", 4, 1, 1, 1, 1, Rows({"......", "..###.", "......", "......"})},
      {"downwards", 2, 0, 2, 3, 1, Rows({"..#...", "..#...", "..#...", "......"})},
      {"upwards", 2, 3, 2, 0, 1, Rows({"......", "..#...", "..#...", "..#..."})},
      {"diagonal", 0, 0, 4, 4, 1, Rows({"#.....", ".#....", "..#...", "...#.."})},
      {"shallow", 0, 0, 6, 2, 1, Rows({"##....", "..###.", ".....#", "......"})},
      {"to one left of the edge", 2, 1, -1, 1, 1, Rows({"......", "###...", "......", "......"})},
      {"from outside", -3, 2, 2, 2, 1, Rows({"......", "......", "##....", "......"})},
      {"one below the bottom", 3, 1, 3, 5, 1, Rows({"......", "...#..", "...#..", "...#.."})},
      {"zero length", 3, 3, 3, 3, 1, Rows({"......", "......", "......", "......"})},
      {"two wide", 1, 1, 5, 1, 2, Rows({"......", ".####.", ".####.", "......"})},
      {"three wide vertical", 2, 0, 2, 2, 3, Rows({".###..", ".###..", "......", "......"})},
  };
  for (const LineCase& c : cases) {
    Surface surface(6, 4, kPaper);
    surface.DrawLine(c.x0, c.y0, c.x1, c.y1, kInk, c.width);
    EXPECT_EQ(Picture(surface), c.expected) << c.name;
  }
}

TEST(SurfaceTest, CopyRectClipsToBothSurfaces) {
  // Source pixels hold x + 100 y, so a probed value names its origin: 102 is column 2 of row 1.
  const Surface source = testing::NumberedSurface(4, 3);
  struct CopyCase {
    const char* name;
    int dx, dy, w, h, sx, sy;
    int probeX, probeY;  // a destination pixel
    Colour expected;     // kPaper: untouched
  };
  // A probe at (px, py) expects source pixel (sx + px - dx, sy + py - dy), or kPaper if that lies
  // outside the source or the copied rectangle. Negative destination: 0 - -2 = 2 and 0 - -1 = 1
  // give 102. Past the source: 2 + 1 = 3 and 1 + 1 = 2 give 203, while the probe at (2, 0) would
  // need column 4 of a source four wide. In the huge case dx + w does not fit an int.
  const CopyCase cases[] = {
      {"plain", 1, 1, 2, 2, 0, 0, 2, 2, 101},
      {"right edge exclusive", 1, 1, 2, 2, 0, 0, 3, 1, kPaper},
      {"negative source", 0, 0, 3, 3, -1, -1, 1, 1, 0},
      {"negative source leaves its part", 0, 0, 3, 3, -1, -1, 0, 0, kPaper},
      {"negative destination", -2, -1, 4, 3, 0, 0, 0, 0, 102},
      {"past the source", 0, 0, 10, 10, 2, 1, 1, 1, 203},
      {"past the source leaves", 0, 0, 10, 10, 2, 1, 2, 0, kPaper},
      {"huge", INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MIN, INT_MIN, 0, 0, kPaper},
      {"inverted", 0, 0, -2, 2, 0, 0, 0, 0, kPaper},
  };
  for (const CopyCase& c : cases) {
    Surface dest(5, 4, kPaper);
    CopyRect(dest, c.dx, c.dy, c.w, c.h, source, c.sx, c.sy);
    EXPECT_EQ(dest.Pixel(c.probeX, c.probeY), c.expected) << c.name;
  }
}

TEST(SurfaceTest, CopyRectWithinOneSurfaceHandlesOverlap) {
  // Both directions are needed, because a fixed row order breaks one of them. Moving down from the
  // top row first would overwrite row 2 before it is read and spread row 1 over the rest.
  for (int shift : {1, -1}) {
    Surface surface = testing::NumberedSurface(3, 5);
    CopyRect(surface, 0, 1 + shift, 3, 3, surface, 0, 1);  // rows 1..3 moved by shift
    for (int row = 1; row <= 3; ++row) {
      EXPECT_EQ(surface.Pixel(2, row + shift), static_cast<Colour>(2 + 100 * row)) << shift;
    }
  }
  Surface surface = testing::NumberedSurface(5, 1);
  CopyRect(surface, 1, 0, 4, 1, surface, 0, 0);  // sideways overlap
  // Columns 0-3 move to 1-4. A plain copy from left to right would read pixels it had just written
  // and leave 0 here instead of 3.
  EXPECT_EQ(surface.Pixel(4, 0), 3u);
  EXPECT_EQ(surface.Pixel(1, 0), 0u);
}

// A run of tiles shows exactly what one CopyRect per tile shows: every tile width
// the block copies specialise (and the ones they do not), tiles reaching past their
// source, runs reaching past the destination, and a tile read from the destination.
std::vector<Colour> PixelsOf(const Surface& surface) {
  std::vector<Colour> pixels;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) pixels.push_back(surface.Pixel(x, y));
  }
  return pixels;
}

TEST(SurfaceTest, CopyTileRunEqualsOneCopyRectPerTile) {
  Surface atlas(64, 20);  // numbered apart from the destinations' pixels
  for (int y = 0; y < 20; ++y) {
    // Destination pixels go up to 95 + 100 * 11 = 1195 and the atlas starts at 100000, so a pixel
    // taken from the wrong surface cannot match by chance.
    for (int x = 0; x < 64; ++x) atlas.SetPixel(x, y, static_cast<Colour>(100000 + x + 100 * y));
  }
  struct RunCase {
    const char* name;
    int dx, dy, height;
    std::vector<TileSource> tiles;
  };
  for (int width = 1; width <= 30; ++width) {
    // The table is rebuilt per width because the third tile of the first case ends exactly at the
    // atlas's right and bottom edges. The tile at (60, 17) has only 4 columns and 3 rows of source
    // left. The run at 70 still fits at width 8 (70 + 24 = 94 of 96) and is cut from width 9 on.
    // With dy = -3 the first visible row is the tile's row 3.
    const RunCase cases[] = {
        {"inside", 2, 1, 5, {{&atlas, 0, 0}, {&atlas, 33, 7}, {&atlas, 64 - width, 20 - 5}}},
        {"tile past its source", 0, 0, 6, {{&atlas, 60, 17}, {&atlas, -2, -1}}},
        {"run past the destination", 70, 4, 4, {{&atlas, 1, 1}, {&atlas, 2, 2}, {&atlas, 3, 3}}},
        {"run above the destination", 5, -3, 6, {{&atlas, 4, 4}}},
    };
    for (const RunCase& c : cases) {
      Surface run = testing::NumberedSurface(96, 12);
      // The reference starts as an equal copy, so pixels that neither way of copying may touch are
      // compared as well.
      Surface reference = run;
      const int count = static_cast<int>(c.tiles.size());
      CopyTileRun(run, c.dx, c.dy, width, c.height, c.tiles.data(), count);
      for (int k = 0; k < count; ++k) {
        CopyRect(reference, c.dx + k * width, c.dy, width, c.height, *c.tiles[k].source,
                 c.tiles[k].x, c.tiles[k].y);
      }
      EXPECT_EQ(PixelsOf(run), PixelsOf(reference)) << c.name << ", width " << width;
    }
  }
  Surface window = testing::NumberedSurface(40, 10);
  Surface reference = window;
  // The first tile reads columns 6-13 of rows 1-4 and writes columns 8-15 of rows 2-5 of the same
  // surface, so its source and target overlap. The reference makes the same overlapping copy
  // within itself, then places the second tile at 8 + 8 = 16.
  const TileSource fromItself[] = {{&window, 6, 1}, {&atlas, 0, 0}};
  CopyTileRun(window, 8, 2, 8, 4, fromItself, 2);
  CopyRect(reference, 8, 2, 8, 4, reference, 6, 1);
  CopyRect(reference, 16, 2, 8, 4, atlas, 0, 0);
  EXPECT_EQ(PixelsOf(window), PixelsOf(reference));
}

TEST(SurfaceTest, ScrollBandMovesOnlyInsideTheClip) {
  struct ScrollCase {
    const char* name;
    Rect clip;
    int dy;
    std::string expected;
  };
  const std::string start = Rows({"#...#", ".#...", "..#..", "...#.", "#...#"});
  // Rows moved out of the band are lost, and rows that nothing moves into keep their pixels. Up
  // one in rows 1-3 puts rows 2 and 3 into 1 and 2, and row 3 stays, so its ink shows twice. A
  // band two rows high moved by 2 has no row left to land inside it, and nothing changes.
  const ScrollCase cases[] = {
      {"up one", {1, 1, 4, 4}, -1, Rows({"#...#", "..#..", "...#.", "...#.", "#...#"})},
      {"down one", {1, 1, 4, 4}, 1, Rows({"#...#", ".#...", ".#...", "..#..", "#...#"})},
      {"up two", {0, 0, 5, 5}, -2, Rows({"..#..", "...#.", "#...#", "...#.", "#...#"})},
      {"past the top right", {3, -2, 9, 3}, 1, Rows({"#...#", ".#..#", "..#..", "...#.", "#...#"})},
      {"the whole band leaves", {0, 1, 5, 3}, 2, start},
      {"no move", {0, 0, 5, 5}, 0, start},
      {"inverted", {4, 4, 1, 1}, -1, start},
      {"outside", {0, 5, 5, 9}, -1, start},
  };
  for (const ScrollCase& c : cases) {
    Surface surface(5, 5, kPaper);
    // A row of the text is five characters and a newline, hence the step of 6 in the index.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x)
        if (start[y * 6 + x] == '#') surface.SetPixel(x, y, kInk);
    surface.ScrollBand(c.clip, c.dy);
    EXPECT_EQ(Picture(surface), c.expected) << c.name;
  }
}

TEST(SurfaceTest, ScrollBandOfRowsMovesRowsAndClipsToTheSurface) {
  // Rows numbered by their pixels; a band reaching past the bottom is clipped first.
  Surface surface = testing::NumberedSurface(2, 6);
  surface.ScrollBand(Rect{-5, 2, 50, 100}, -1);  // rows 2..5 move up one
  EXPECT_EQ(surface.Pixel(0, 1), 100u);           // above the band: untouched
  EXPECT_EQ(surface.Pixel(1, 2), 301u);
  EXPECT_EQ(surface.Pixel(1, 4), 501u);
  EXPECT_EQ(surface.Pixel(1, 5), 501u);           // uncovered: keeps its pixels
  // This works on the result of the first scroll, where row 2 already holds 300. Rows 0-2 go to
  // 3-5, so row 5 ends with 300 and not with 200.
  surface.ScrollBand(Rect{0, 0, 2, 6}, 3);
  EXPECT_EQ(surface.Pixel(0, 3), 0u);
  EXPECT_EQ(surface.Pixel(0, 5), 300u);
  EXPECT_EQ(surface.Pixel(0, 0), 0u);
}

TEST(SurfaceTest, PixelAccessOutsideIsHarmlessAndResizeRejectsNegativeSizes) {
  Surface surface(2, 2, kInk);
  surface.SetPixel(-1, 0, kPaper);
  surface.SetPixel(2, 0, kPaper);
  EXPECT_EQ(Picture(surface), Rows({"##", "##"}));
  // The surface is filled with ink, so black can only be the answer for a position outside.
  EXPECT_EQ(surface.Pixel(0, 5), kBlack);
  // One negative side empties both: the valid height of 4 is not kept either.
  surface.Resize(-3, 4);
  EXPECT_EQ(surface.Width(), 0);
  EXPECT_EQ(surface.Height(), 0);
  surface.FillRect(0, 0, 10, 10, kInk);  // nothing to draw on: no write
  surface.ScrollBand(Rect{0, 0, 10, 10}, 1);
}

// Writes the list in its own order as "x0,y0-x1,y1" with blanks between. The right and bottom
// numbers are exclusive, and an empty list gives an empty text.
std::string RectsOf(const Damage& damage) {
  std::string text;
  for (int i = 0; i < damage.Count(); ++i) {
    const Rect& r = damage.Rects()[i];
    if (!text.empty()) text += " ";
    text += std::to_string(r.x0) + "," + std::to_string(r.y0) + "-" + std::to_string(r.x1) + "," +
            std::to_string(r.y1);
  }
  return text;
}

// Each operation notes only the pixels it really changed: the same colour again,
// a copy of equal pixels, a band of equal rows is no change.
TEST(SurfaceTest, ATrackedSurfaceNotesTheRectanglesWhosePixelsChanged) {
  Surface surface(20, 10);
  Surface other(20, 10);
  surface.TrackDamage();
  EXPECT_EQ(RectsOf(surface.Damaged()), "0,0-20,10");  // all of it, at first
  // Without this the rectangle of the whole surface would stay in the list and hide what the next
  // calls note.
  surface.ClearDamage();
  // These five calls touch pixels but write the black that is already there, so the list must stay
  // empty.
  surface.FillRect(0, 0, 20, 10, kBlack);
  surface.ScrollBand(Rect{0, 0, 20, 10}, 3);
  CopyRect(surface, 0, 0, 20, 10, other, 0, 0);
  surface.DrawLine(0, 0, 19, 0, kBlack);
  surface.SetPixel(4, 4, kBlack);
  EXPECT_TRUE(surface.Damaged().Empty());

  surface.FillRect(2, 1, 6, 4, kInk);   // rows 1-3
  surface.FillRect(6, 1, 8, 4, kInk);   // beside it: one rectangle
  // The end point is excluded, so columns 10-13 change and the noted right edge is 14.
  surface.DrawLine(10, 8, 14, 8, kInk);
  EXPECT_EQ(RectsOf(surface.Damaged()), "2,1-8,4 10,8-14,9");
  surface.ClearDamage();
  other.FillRect(0, 5, 20, 6, kPaper);
  // The ink in rows 1-3 and 8 turns black and row 5 turns to paper. The copy notes one rectangle
  // of its full width from the first changed row to the last, so the equal rows 4, 6 and 7 are
  // inside it.
  CopyRect(surface, 0, 0, 20, 10, other, 0, 0);
  EXPECT_EQ(RectsOf(surface.Damaged()), "0,1-20,9");  // rows 1-3, 5 and 8 differ
  surface.ClearDamage();
  surface.ScrollBand(Rect{0, 0, 20, 10}, -4);  // row 1 gets row 5's paper, row 5 row 9's black
  EXPECT_EQ(RectsOf(surface.Damaged()), "0,1-20,6");
}

// A run of tiles notes the tiles' rows it changed and no more: copied again, the
// same run is no change.
TEST(SurfaceTest, ATrackedTileRunNotesOnlyTheRowsOfTilesThatChanged) {
  Surface atlas(16, 8, kPaper);
  atlas.FillRect(4, 2, 8, 3, kInk);  // the tile at (4, 0) has ink in its row 2
  Surface window(20, 10, kPaper);
  window.TrackDamage();
  window.ClearDamage();
  // Tile 2 starts at column 2 + 2 * 4 = 10, and its ink row 2 lands on row 3 + 2 = 5, which gives
  // 10,5-14,6. The other tiles are paper on paper and add nothing.
  const TileSource tiles[] = {{&atlas, 0, 0}, {&atlas, 0, 0}, {&atlas, 4, 0}, {&atlas, 0, 0}};
  CopyTileRun(window, 2, 3, 4, 4, tiles, 4);
  EXPECT_EQ(RectsOf(window.Damaged()), "10,5-14,6");
  EXPECT_EQ(window.Pixel(10, 5), kInk);
  window.ClearDamage();
  CopyTileRun(window, 2, 3, 4, 4, tiles, 4);
  EXPECT_TRUE(window.Damaged().Empty());
}

TEST(SurfaceTest, DamageMergesWhatWastesNothingAndStaysWithinItsList) {
  Damage damage;
  damage.Add(Rect{0, 0, 10, 10});
  damage.Add(Rect{2, 2, 5, 5});    // inside: nothing new
  damage.Add(Rect{0, 10, 10, 20}); // the same width below: one rectangle
  damage.Add(Rect{30, 0, 35, 5});  // apart
  damage.Add(Rect{});              // empty: nothing
  EXPECT_EQ(RectsOf(damage), "0,0-10,20 30,0-35,5");
  // These squares are 2 wide with gaps of 2, so no two of them join without waste. Three times the
  // limit forces the list to merge anyway.
  for (int i = 0; i < 3 * Damage::kMaxRects; ++i) damage.Add(Rect{100 + 4 * i, 50, 102 + 4 * i, 52});
  EXPECT_EQ(damage.Count(), Damage::kMaxRects);
  const Rect bounds = damage.Bounds();  // nothing lost in the merging
  EXPECT_EQ(bounds.x0, 0);
  // The last square has i = 3 * kMaxRects - 1 and ends at 102 + 4 * i. Merging may cover more than
  // was added, but never less.
  EXPECT_EQ(bounds.x1, 100 + 4 * (3 * Damage::kMaxRects - 1) + 2);
  EXPECT_EQ(bounds.y1, 52);
}

TEST(SurfaceTest, BlendColourMixesEachChannel) {
  EXPECT_EQ(BlendColour(kWhite, kBlack, 255), kWhite);
  EXPECT_EQ(BlendColour(kWhite, kBlack, 0), kBlack);
  // The first colour weighs 128 of 255 and the second 127, so red gives 128, green 127, and the
  // equal blue stays 100. An amount above 255, as in the next check, counts as 255.
  EXPECT_EQ(BlendColour(Rgb(255, 0, 100), Rgb(0, 255, 100), 128), Rgb(128, 127, 100));
  EXPECT_EQ(BlendColour(kWhite, kBlack, 999), kWhite);
}

}  // namespace
}  // namespace pxterm
