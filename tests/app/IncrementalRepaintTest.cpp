// The picture the running terminal builds step by step (repaints every 60 ms, scroll
// painting or jump scroll, the view following the cursor) must equal a full redraw
// of the same state. Host bytes go through the receive pump of the real frame on a
// virtual clock; the full redraw is the frame's own repaint after a session asked
// for one. Scrolls at the panel's speeds are shown one by one after their pause;
// a fast host's are shown whole, at most once per display frame.

#include <cctype>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "RunningTerminalFixture.h"
#include "platform/drawing/Bitmap.h"

namespace pxterm {
namespace {
namespace fs = std::filesystem;

// Where a picture differs from another, in cells of the current geometry.
struct Difference {
  int pixels = 0;
  int firstRow = 0, firstColumn = 0;
};

class IncrementalRepaintTest : public RunningTerminalTest {
 protected:
  void SetUp() override {
    RunningTerminalTest::SetUp();
    Start();
    window_->RunFor(600);  // start-up and the glyph phase
    HoldBlinkPhase();
  }

  // The blink phase decides how blinking cells and the cursor look; held still,
  // the two pictures compared are painted in the same phase.
  void HoldBlinkPhase() { app_->display.blinkDue = DeadlineAfter(clock_->Now(), 1u << 30); }
  void NextBlinkPhase() {
    app_->display.blinkDue = clock_->Now();
    window_->RunFor(10);
    HoldBlinkPhase();
  }

  void SetBoth(const std::string& name, int value) {
    SetSetting(0, name, value);
    SetSetting(1, name, value);
  }
  // The host's reset (ESC c) reloads the settings files and both sessions.
  void ResetFromHost() {
    Com(1).Receive("\x1b" "c");
    window_->RunFor(400);
  }

  // Runs the loop until both hosts' bytes are read, then two more repaints.
  void Settle() {
    for (int i = 0; i < 400 && (Com(1).Queued() > 0 || Com(2).Queued() > 0); ++i) {
      window_->RunFor(20);
    }
    ASSERT_EQ(Com(1).Queued() + Com(2).Queued(), 0);
    window_->RunFor(130);
  }
  Surface Shown() const {
    const Surface& frame = window_->PresentedFrame();
    Surface copy(frame.Width(), frame.Height());
    CopyRect(copy, 0, 0, frame.Width(), frame.Height(), frame, 0, 0);
    return copy;
  }
  // The picture after the frame's next repaint with both sessions asking for a
  // full redraw.
  Surface FullRedraw() {
    app_->sessions[0].redrawAll = 1;
    app_->sessions[1].redrawAll = 1;
    window_->RunFor(70);
    EXPECT_FALSE(app_->display.fullRedraw);  // it lives for that one repaint
    return Shown();
  }
  Difference Compare(const Surface& a, const Surface& b) const {
    Difference d;
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) {
        if (a.Pixel(x, y) == b.Pixel(x, y)) continue;
        if (d.pixels++ == 0) {
          d.firstRow = y / app_->display.cellHeight;
          d.firstColumn = x / app_->display.cellWidth;
        }
      }
    }
    return d;
  }
  // The incremental picture equals a full redraw; when it does not, both are
  // written as PNG beside the test's root for a look.
  void ExpectMatchesFullRedraw(const std::string& label) {
    const Surface incremental = Shown();
    const Surface full = FullRedraw();
    const Difference d = Compare(incremental, full);
    if (d.pixels == 0) return;
    const fs::path keep =
        fs::temp_directory_path() / ("pxterm-repaint-" + std::to_string(::getpid()));
    fs::create_directories(keep);
    std::string name = label;
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    WritePngFile((keep / (name + "-incremental.png")).string(), incremental);
    WritePngFile((keep / (name + "-full.png")).string(), full);
    ADD_FAILURE() << label << ": " << d.pixels << " pixels differ from a full redraw, first in row "
                  << d.firstRow << " column " << d.firstColumn << " (pictures in " << keep << ")";
  }
  // A screen row shows something other than the background colour.
  bool RowInked(const Surface& picture, int row, Colour background) const {
    const int h = app_->display.cellHeight;
    for (int y = row * h; y < (row + 1) * h; ++y) {
      for (int x = 0; x < picture.Width(); ++x) {
        if (picture.Pixel(x, y) != background) return true;
      }
    }
    return false;
  }
};

// Numbered lines long enough that writing them takes longer than a repaint period.
std::string Lines(int count, const char* prefix) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += prefix + std::to_string(i) + std::string(50, static_cast<char>('a' + i % 26)) + "\r\n";
  }
  return text;
}

TEST_F(IncrementalRepaintTest, HostStatusLineSurvivesTheScrollsAfterIt) {
  // Choosing the status-line type asks for a full redraw; the lines after it scroll
  // within the repaint period that follows.
  Com(1).Receive("\x1b[3$~\x1b[1$}HOST STATUS\x1b[0$}" + Lines(30, "line "));
  Settle();
  EXPECT_TRUE(RowInked(Shown(), app_->display.areaLast[0] + 1, kBlack));
  ExpectMatchesFullRedraw("host status line then a scroll");
  EXPECT_TRUE(RowInked(Shown(), 0, kBlack));  // the indicator line
}

TEST_F(IncrementalRepaintTest, SplitScreenScrollLeavesTheOtherSessionAlone) {
  SetSetting(0, "DisplayLines", 1);  // 49 lines
  SetSetting(0, "BothSessionsShown", 1);
  ResetFromHost();
  Com(2).Receive(Lines(20, "second "));
  Settle();
  Com(1).Receive("\x1b[2J" + Lines(40, "first "));
  Settle();
  const int secondRow = app_->display.areaTop[1] + 5;
  EXPECT_TRUE(RowInked(Shown(), secondRow, kBlack));
  ExpectMatchesFullRedraw("split screen, session 1 scrolling");
}

TEST_F(IncrementalRepaintTest, ReverseBarComesBackIntoView) {
  SetBoth("PageRows", 1);  // 25 rows on a 24-row area
  ResetFromHost();
  Com(1).Receive("\x1b[7m" + std::string(80, ' ') + "\x1b[0m\x1b[2;1Hunder the bar");
  Settle();
  Com(1).Receive("\x1b[25;1Hlast row");
  Settle();
  ASSERT_EQ(app_->display.viewTop[0], 1);
  Com(1).Receive("\x1b[1;40H");
  Settle();
  ASSERT_EQ(app_->display.viewTop[0], 0);
  EXPECT_EQ(Shown().Pixel(2, app_->display.cellHeight + 1), kWhite);
  ExpectMatchesFullRedraw("25-row page, reverse bar back in view");
}

// A random host stream over what changes the picture: text in every rendition,
// cursor moves, erases, line and character editing, margins, index and reverse
// index, line drawing, the host-writable status line, screen reversal and runs of
// scrolling lines.
std::string RandomStream(std::uint32_t seed, int operations) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto csi = [](const std::string& body) { return "\x1b[" + body; };
  std::string out;
  for (int i = 0; i < operations; ++i) {
    switch (pick(15)) {
      case 0: case 1: case 2: {
        const int length = 1 + pick(40);
        for (int k = 0; k < length; ++k) out += static_cast<char>(0x20 + pick(95));
        break;
      }
      case 3: out += "\r\n"; break;
      case 4: out += csi(std::to_string(1 + pick(50)) + ";" + std::to_string(1 + pick(82)) + "H"); break;
      case 5: {
        static const char* const kRenditions[] = {"0", "1", "4", "5", "7", "8", "31", "32", "33",
                                                  "34", "37", "30", "40", "41", "43", "44", "47"};
        out += csi(std::string(kRenditions[pick(17)]) + ";" + kRenditions[pick(17)] + "m");
        break;
      }
      case 6: out += csi(std::to_string(pick(3)) + (pick(2) ? "K" : "J")); break;
      case 7: out += csi(std::to_string(1 + pick(4)) + "LMP@X"[pick(5)]); break;
      case 8: {
        const std::string margins = std::to_string(1 + pick(12)) + ";" + std::to_string(13 + pick(40));
        out += csi(pick(3) == 0 ? "r" : margins + "r");
        break;
      }
      case 9: out += pick(2) ? "\x1bM" : "\x1b" "D"; break;
      case 10: {
        out += "\x1b(0";
        const int length = 1 + pick(20);
        for (int k = 0; k < length; ++k) out += "jklmnopqrstuvwxa`"[pick(17)];
        out += "\x1b(B";
        break;
      }
      case 11: out += csi("2$~") + csi("1$}") + "status " + std::to_string(i) + csi("0$}"); break;
      case 12: out += pick(4) == 0 ? csi(pick(2) ? "?5h" : "?5l") : "\t"; break;
      default: out += Lines(5 + pick(25), "scroll "); break;
    }
  }
  return out;
}

TEST_F(IncrementalRepaintTest, RandomStreamsEqualAFullRedraw) {
  struct Grid {
    int displayLinesSetting;  // 0: 26 lines, 2: 44, 1: 49
    bool split;
  };
  const Grid grids[] = {{0, false}, {2, false}, {2, true}, {1, false}, {1, true}};
  const int pageRowSettings[] = {0, 1, 4};  // 24, 25 and 48 rows
  for (const Grid& grid : grids) {
    for (int pageRows : pageRowSettings) {
      SetSetting(0, "DisplayLines", grid.displayLinesSetting);
      SetSetting(0, "BothSessionsShown", grid.split ? 1 : 0);
      SetBoth("PageRows", pageRows);
      ResetFromHost();
      for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        const std::string label = "lines setting " + std::to_string(grid.displayLinesSetting) +
                                  (grid.split ? ", split" : "") + ", page rows setting " +
                                  std::to_string(pageRows) + ", seed " + std::to_string(seed);
        NextBlinkPhase();
        Com(1).Receive(RandomStream(seed, 80));
        if (grid.split) Com(2).Receive(RandomStream(seed + 100, 80));
        Settle();
        ExpectMatchesFullRedraw(label);
      }
    }
  }
}

// Program hosts scroll by jumps: the same random streams, each picture equal to a
// full redraw.
TEST_F(IncrementalRepaintTest, RandomStreamsOfProgramHostsEqualAFullRedraw) {
  Com(1).programHost = Com(2).programHost = true;
  for (bool split : {false, true}) {
    SetSetting(0, "DisplayLines", split ? 1 : 0);
    SetSetting(0, "BothSessionsShown", split ? 1 : 0);
    ResetFromHost();
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      const std::string label = std::string("program hosts") + (split ? ", split" : "") +
                                ", seed " + std::to_string(seed);
      NextBlinkPhase();
      Com(1).Receive(RandomStream(seed, 80));
      if (split) Com(2).Receive(RandomStream(seed + 100, 80));
      Settle();
      ASSERT_TRUE(app_->display.jumpScroll[0]);
      ExpectMatchesFullRedraw(label);
    }
  }
}

// The headless window, noting the tick of every present.
class PresentTimes : public HeadlessWindow {
 public:
  using HeadlessWindow::HeadlessWindow;
  std::vector<Tick> ticks;

 protected:
  void ShowSurface(const Rect* rects, int count) override {
    ticks.push_back(LoopClock().Now());
    HeadlessWindow::ShowSurface(rects, count);
  }
};

TEST_F(RunningTerminalTest, EachScrollStepIsShownBeforeItsPause) {
  Start<PresentTimes>();
  auto& window = static_cast<PresentTimes&>(*window_);
  window.RunFor(600);
  std::string text;
  for (int row = 1; row <= 24; ++row) text += "\x1b[" + std::to_string(row) + ";1Hrow " + std::to_string(row);
  Com(1).Receive(text + "\x1b[24;1H");  // a page of text, so that every scroll changes the picture
  window.RunFor(100);
  window.ticks.clear();
  Com(1).Receive(std::string(10, '\n'));  // ten scrolls, all read in one tick
  window.RunFor(6);
  ASSERT_GE(window.ticks.size(), 10u);
  // Each scroll step shows the step before it, then pauses 2 ms (the first has
  // nothing new to show); the tick's own present shows the last step.
  for (std::size_t i = 1; i < 10; ++i) EXPECT_EQ(window.ticks[i] - window.ticks[i - 1], 2u) << i;
}

// A host faster than the eye (a line at 115200 bit/s, a program) writing scrolling
// lines without pause: no scroll pauses the loop, the first bytes after a quiet
// spell are shown at once, and then the picture is shown at most once per display
// frame, always whole.
TEST_F(RunningTerminalTest, AFastHostsScrollsAreShownWholeAtMostOncePerFrame) {
  for (bool program : {false, true}) {
    SCOPED_TRACE(program ? "program host" : "line at 115200 bit/s");
    SetSetting(0, "Port1Speed", program ? 5 : 9);
    Start<PresentTimes>();
    Com(1).programHost = program;
    auto& window = static_cast<PresentTimes&>(*window_);
    window.RunFor(600);
    window.ticks.clear();
    const Tick start = clock_->Now();
    for (int burst = 0; burst < 50; ++burst) {
      std::string lines;
      for (int i = 0; i < 8; ++i) lines += "line " + std::to_string(burst * 8 + i) + "\r\n";
      Com(1).Receive(lines);
      window.RunFor(2);
    }
    EXPECT_LE(clock_->Now() - start, 101u);  // nothing paused
    ASSERT_FALSE(window.ticks.empty());
    EXPECT_EQ(window.ticks.front(), start);  // the first burst at once
    for (std::size_t i = 1; i < window.ticks.size(); ++i) {
      EXPECT_GE(window.ticks[i] - window.ticks[i - 1], kFramePeriodMs) << i;
    }
    EXPECT_GE(window.ticks.size(), 5u);  // and the picture kept moving
    window.RunFor(100);
    EXPECT_NE(Screen().find("line 399"), std::string::npos);
    const Surface& shown = window.PresentedFrame();
    for (int y = 0; y < shown.Height(); y += 2) {
      for (int x = 0; x < shown.Width(); x += 2) {
        ASSERT_EQ(shown.Pixel(x, y), window.WindowSurface().Pixel(x, y));
      }
    }
  }
}

}  // namespace
}  // namespace pxterm
