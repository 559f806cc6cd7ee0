// display-replay-shot: feeds a recorded host byte stream to session 1 with the
// delivered settings, paints it with the display as the main loop would (a repaint
// every 100 bytes, scroll painting in between) and writes the window as PNG.
// Usage: display-replay-shot --data DIR --font FILE [--bold-font FILE]
//                            [--size WxH] [--lines 0|1|2] INPUT OUTPUT.png
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "display/AtlasWriter.h"
#include "display/Display.h"
#include "display/PaintingCallouts.h"
#include "platform/drawing/Bitmap.h"
#include "setup/SettingsFiles.h"
#include "setup/TabFile.h"

namespace pxterm {
namespace {

// Turns a byte stream into a picture without a real window or clock. Run reads the options, loads
// settings and tab stops into a Machine, connects its two sessions to a Display through the
// callouts, and prepares fonts and atlases before the first byte is processed. Session 0 then
// receives the bytes and paints into an in-memory surface, which is saved at the end. Machine
// holds the state that the sessions and the display share, so it has to outlive both uses.
struct Machine {
  ParameterSet parameters;
  TabStopTable tabs;
  Session sessions[2];
};

int Usage() {
  std::fprintf(stderr,
               "usage: display-replay-shot --data DIR --font FILE [--bold-font FILE] [--size WxH] "
               "[--lines 0|1|2] INPUT OUTPUT.png\n");
  // Run returns this as the exit status: 2 for a bad command line or unreadable input, 1 for a
  // font or output failure, 0 for success.
  return 2;
}

int Run(int argc, char** argv) {
  std::string dataDir, font, bold, input, output;
  int width = 800, height = 600, lines = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) dataDir = argv[++i];
    else if (a == "--font" && i + 1 < argc) font = argv[++i];
    else if (a == "--bold-font" && i + 1 < argc) bold = argv[++i];
    else if (a == "--size" && i + 1 < argc) {
      // Smaller sizes would leave cells with no pixels, at 80 columns and up to 49 lines.
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 80 || height < 49) return Usage();
    } else if (a == "--lines" && i + 1 < argc) lines = std::atoi(argv[++i]);
    else if (input.empty()) input = a;
    else if (output.empty()) output = a;
    else return Usage();
  }
  // The input name is filled before the output name, so a missing input also leaves the output
  // empty.
  if (dataDir.empty() || font.empty() || output.empty()) return Usage();
  std::ifstream in(input, std::ios::binary);
  if (!in) return Usage();
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  auto m = std::make_unique<Machine>();
  const RootFolder data(dataDir);
  LoadSettings(data, m->parameters, "eiavals.txt", 0);
  LoadSettings(data, m->parameters, "auxvals.txt", 1);
  LoadTabFile(data, m->tabs);
  // Applied after the files are loaded, so that the option wins; -1 means it was not given and the
  // loaded value stays.
  if (lines >= 0) m->parameters.Value(0, Param::DisplayLines) = lines;

  Surface window(width, height);
  VirtualClock clock;
  StatusInputs status;
  status.deviceCom2Open = true;
  ActiveSession active;
  PaintingCallouts callouts;
  Display display(window, m->sessions, m->parameters, active, clock, status);
  // The sessions need the callouts, the callouts need the display and the display needs the
  // sessions. Setting this pointer late closes the circle, and it must happen before the sessions
  // are bound and start running.
  callouts.display = &display;
  for (int k = 0; k < 2; ++k) {
    m->sessions[k].Bind(k, m->parameters.Set(k), m->tabs.Row(k), &callouts);
    m->sessions[k].Initialise();
    m->sessions[k].Reset();
  }
  FontLibrary library;
  if (!library.Open(font, bold)) {
    std::fprintf(stderr, "display-replay-shot: cannot use font %s\n", font.c_str());
    return 1;
  }
  display.CreateBaseFont(library);
  display.CreateFonts(library);
  display.CreateSurfaces();
  display.ComputeDisplayGeometry();
  display.LayoutSessionAreas();
  // The fonts are fitted to the cell size, so the geometry must be computed first.
  const CellFonts cellFonts = FitFontsToCell(library, display.cellWidth, display.cellHeight);
  for (int k = 0; k < kAtlasCount; ++k) DrawGlyphAtlas(cellFonts, k, display.atlas[k]);
  Session& s = m->sessions[0];
  auto repaint = [&] {
    // Copied once, so that the session and the status lines are painted under the same decision,
    // then cleared so that it covers this pass only.
    display.fullRedraw = s.redrawAll != 0;
    display.RenderSession(0);
    display.PaintStatusLines();
    display.fullRedraw = false;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The cast keeps bytes from 0x80 up positive where char is signed.
    s.ProcessChar(static_cast<std::uint8_t>(bytes[i]));
    if (i % 100 == 99) repaint();
  }
  // Paints what came after the last full hundred: 250 bytes repaint after 100 and 200, then here.
  // Empty input still gives a picture of the reset screen.
  repaint();
  if (!WritePngFile(output, window)) {
    std::fprintf(stderr, "display-replay-shot: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace pxterm

int main(int argc, char** argv) { return pxterm::Run(argc, argv); }
