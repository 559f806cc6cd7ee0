// The running terminal at rest: its loop ticks slowly while nothing happens, wakes
// at once when a host sends (its bytes are on the page without waiting for a
// tick) or the operator types, and each present shows only the rectangles that
// changed on the window.

#include <string>
#include <vector>

#include "RunningTerminalFixture.h"

namespace pxterm {
namespace {

// The headless window, noting the rectangles of every present.
class PresentLog : public HeadlessWindow {
 public:
  using HeadlessWindow::HeadlessWindow;
  std::vector<std::vector<Rect>> presents;

 protected:
  void ShowSurface(const Rect* rects, int count) override {
    presents.emplace_back(rects, rects + count);
    HeadlessWindow::ShowSurface(rects, count);
  }
};

class RestAndPresentTest : public RunningTerminalTest {
 protected:
  void SetUp() override {
    RunningTerminalTest::SetUp();
    Start<PresentLog>();
    window_->RunFor(1000);  // start-up, the glyph phase, then quiet
  }
  PresentLog& Log() { return static_cast<PresentLog&>(*window_); }
  // Receive steps of session 1 (one per tick) over the next milliseconds.
  int TicksDuring(std::uint32_t milliseconds) {
    const int before = Com(1).statusQueries;
    window_->RunFor(milliseconds);
    return Com(1).statusQueries - before;
  }
};

TEST_F(RestAndPresentTest, TheLoopRestsWhileQuietAndRunsAtFullRateOnHostBytesAndKeys) {
  EXPECT_TRUE(app_->frame.resting);
  EXPECT_EQ(TicksDuring(320), 10);  // a tick every 32 ms

  Com(1).Receive("host");
  window_->RunFor(1);
  EXPECT_EQ(Com(1).Queued(), 0);  // read at once, not at the next resting tick
  EXPECT_FALSE(app_->frame.resting);
  EXPECT_EQ(TicksDuring(100), 20);  // then a tick every 5 ms

  window_->RunFor(kQuietBeforeRestMs);  // quiet long enough: rests again
  EXPECT_TRUE(app_->frame.resting);
  window_->PostKey(KeyByName("a"), true);
  window_->PostKey(KeyByName("a"), false);
  EXPECT_EQ(TicksDuring(10), 2);  // a key wakes the loop at once
  EXPECT_EQ(Com(1).Written().back(), 'A');
}

// A host byte after a quiet spell is on the page at once, for a line at the
// panel's speeds and for a program host alike; so is a key's echo.
TEST_F(RestAndPresentTest, AHostByteAtRestIsShownAtOnce) {
  for (bool program : {false, true}) {
    Com(1).programHost = program;
    window_->RunFor(kQuietBeforeRestMs + 100);
    ASSERT_TRUE(app_->frame.resting);
    const int presents = window_->PresentCount();
    const Tick before = clock_->Now();
    Com(1).Receive(program ? "p" : "l");
    window_->RunFor(1);
    EXPECT_EQ(clock_->Now() - before, 1u);
    EXPECT_EQ(window_->PresentCount(), presents + 1) << program;
    EXPECT_NE(Screen().find(program ? "p" : "l"), std::string::npos);
    Com(1).Receive("\r\n");
  }
}

TEST_F(RestAndPresentTest, PresentsShowOnlyWhatChanged) {
  const Display& display = app_->display;
  const Rect cursorCell{0, display.cellHeight, display.cellWidth, 2 * display.cellHeight};
  // At rest the blinking cursor is all that changes: each present is its cell.
  Log().presents.clear();
  window_->RunFor(2000);
  ASSERT_GE(Log().presents.size(), 4u);
  for (const std::vector<Rect>& rects : Log().presents) {
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].x0, cursorCell.x0);
    EXPECT_EQ(rects[0].y0, cursorCell.y0);
    EXPECT_EQ(rects[0].x1, cursorCell.x1);
    EXPECT_EQ(rects[0].y1, cursorCell.y1);
  }

  // Text from the host: the cells it wrote (the cursor's old place among them),
  // the cursor's new cell and the indicator line's position figure, not the window.
  Log().presents.clear();
  Com(1).Receive("abc");
  window_->RunFor(70);
  ASSERT_FALSE(Log().presents.empty());
  std::int64_t shown = 0;
  for (const Rect& r : Log().presents.front()) shown += AreaOf(r);
  EXPECT_LT(shown, 40 * display.cellWidth * display.cellHeight);
  // What was shown is what the window holds.
  const Surface& frame = window_->PresentedFrame();
  const Surface& surface = window_->WindowSurface();
  for (int y = 0; y < surface.Height(); y += 3) {
    for (int x = 0; x < surface.Width(); x += 3) ASSERT_EQ(frame.Pixel(x, y), surface.Pixel(x, y));
  }
}

}  // namespace
}  // namespace pxterm
