// pxterm-bench-display [--frames N] [--size WxH]
// Times the display on an in-memory window: a repaint of a 24 x 80 screen whose
// every cell changed (mixed renditions, the cursor shown), a full redraw, and a
// one-line scroll through the scroll painter (its 2 ms pause runs on a virtual
// clock and is not counted). Prints microseconds per frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "display/Display.h"
#include "display/PaintingCallouts.h"

namespace pxterm {
namespace {

// Only session 0 is bound and driven below; the display is still handed the whole array. The
// session is bound to the parameter set and tab row held here, so all three live and end together.
struct Machine {
  ParameterSet parameters;
  char tabs[2][140] = {};
  Session sessions[2];
};

// The double representation keeps fractions of a microsecond, which matter once the total is
// divided by the frames.
double Microseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// The three timings share one session and display and run in sequence, so each starts from the
// screen the previous one left.
int Run(int argc, char** argv) {
  int frames = 2000;
  int width = 800, height = 600;
  // Options are read in pairs: a lone last argument is ignored, and an unknown name is skipped
  // along with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--frames") frames = std::atoi(argv[i + 1]);
    else if (a == "--size") std::sscanf(argv[i + 1], "%dx%d", &width, &height);
  }
  // Text that atoi reads as 0 ends here as well, which keeps the later divisions by frames valid.
  if (frames < 1 || width < 80 || height < 49) return 2;
  auto m = std::make_unique<Machine>();
  for (int set = 0; set < 2; ++set) {
    m->parameters.Value(set, Param::ScrollAtMargin) = 1;
    m->parameters.Value(set, Param::AutoWrap) = 1;
    m->parameters.Value(set, Param::CursorVisible) = 1;
    m->parameters.Value(set, Param::StatusLineType) = 1;
  }
  Surface window(width, height);
  VirtualClock clock;
  StatusInputs status;
  ActiveSession active;
  PaintingCallouts callouts;
  Display display(window, m->sessions, m->parameters, active, clock, status);
  // Set before the session is bound, so that a callout during Initialise or Reset already finds
  // its display.
  callouts.display = &display;
  Session& s = m->sessions[0];
  s.Bind(0, m->parameters.Set(0), m->tabs[0], &callouts);
  s.Initialise();
  s.Reset();
  display.CreateSurfaces();
  display.ComputeDisplayGeometry();
  display.LayoutSessionAreas();
  // Fill the page with text in several renditions.
  for (int r = 0; r < 24; ++r) {
    for (int c = 0; c < 80; ++c) {
      Cell& cell = s.CellAt(r, c);
      // Cycles through 0x21 to 0x7E, printable ASCII without the space: row 1, column 0 gives 0x21
      // + 80 = 0x71, 'q'.
      cell.character = static_cast<std::uint8_t>(0x21 + (r * 80 + c) % 94);
      cell.attributes.bold = static_cast<std::uint8_t>(c % 3 == 0);
      cell.attributes.underline = static_cast<std::uint8_t>(c % 7 == 0);
      cell.attributes.foreground = static_cast<std::uint8_t>(c % 5 == 0 ? 33 : 0);
      cell.attributes.background = static_cast<std::uint8_t>(r % 4 == 0 ? 44 : 0);
    }
  }
  // Called before each timed frame, so every row is marked whatever the previous render did to the
  // marks; the marking itself is counted in the figure.
  auto markAll = [&] {
    for (int r = 0; r < 24; ++r) s.MarkLine(r, kMarkChanged);
  };

  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    markAll();
    display.RenderSession(0);
  }
  const double changed = Microseconds(std::chrono::steady_clock::now() - start) / frames;

  start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    display.fullRedraw = true;
    display.RenderSession(0);
  }
  display.fullRedraw = false;
  const double full = Microseconds(std::chrono::steady_clock::now() - start) / frames;

  // Puts the cursor on the bottom row, where each line feed scrolls. The render after it paints
  // the move before the clock starts.
  for (char c : std::string("\x1b[24;1H")) s.ProcessChar(static_cast<std::uint8_t>(c));
  display.RenderSession(0);
  start = std::chrono::steady_clock::now();
  // No RenderSession here: the painting happens within ProcessChar, through the bound callouts.
  for (int f = 0; f < frames; ++f) s.ProcessChar('\n');
  const double scroll = Microseconds(std::chrono::steady_clock::now() - start) / frames;

  std::printf("display %dx%d, cell %dx%d, %d frames\n", width, height, display.cellWidth,
              display.cellHeight, frames);
  std::printf("repaint of 24x80 changed cells: %8.1f us/frame\n", changed);
  std::printf("full redraw of 24x80:           %8.1f us/frame\n", full);
  std::printf("one-line scroll (ScrollPaint):  %8.1f us/frame (2 ms pause not counted)\n", scroll);
  return 0;
}

}  // namespace
}  // namespace pxterm

int main(int argc, char** argv) { return pxterm::Run(argc, argv); }
