// A display over two bound sessions and an 800 x 600 window surface in memory, with
// synthetic glyph atlases whose every glyph cell is one solid colour that names its
// atlas, set and glyph: a painted cell then shows exactly which glyph was copied.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "display/Display.h"
#include "display/PaintingCallouts.h"
#include "display/GlyphAtlas.h"
#include "emulation/Session.h"
#include "setup/TabStopTable.h"
#include "support/TempRoot.h"

namespace pxterm {

// The colour of glyph g of set j in atlas a of the synthetic atlases. Its red
// channel is never 0 or 255, so it never equals one of the eight palette colours.
constexpr Colour GlyphCode(int a, int j, int g) { return Rgb(0x10 + a, j, g); }

inline Colour ExpectedGlyph(int style, int fg, int bg, int glyph) {
  const ColourPairEntry entry = ColourPairTable(fg, bg);
  return GlyphCode(entry.atlas + 3 * style, entry.set, glyph);
}

struct Sessions {
  Session s[2];
};

class DisplayTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  std::unique_ptr<ParameterSet> parameters = std::make_unique<ParameterSet>();
  std::unique_ptr<Sessions> sessions = std::make_unique<Sessions>();
  TabStopTable tabs;
  Surface window{kWidth, kHeight};
  VirtualClock clock;
  StatusInputs status;
  ActiveSession active;
  PaintingCallouts callouts;
  std::unique_ptr<Display> display;

  void SetUp() override {
    for (int set = 0; set < 2; ++set) {
      Value(set, Param::ScrollAtMargin) = 1;
      Value(set, Param::AutoWrap) = 1;
      Value(set, Param::CursorVisible) = 1;
      Value(set, Param::StatusLineType) = 1;
    }
    display = std::make_unique<Display>(window, sessions->s, *parameters, active, clock, status);
    callouts.display = display.get();
    for (int k = 0; k < 2; ++k) {
      Session& s = sessions->s[k];
      s.Bind(k, parameters->Set(k), tabs.Row(k), &callouts);
      s.Initialise();
      s.Reset();
    }
    display->ComputeDisplayGeometry();
    display->LayoutSessionAreas();
    display->CreateSurfaces();
    FillSyntheticAtlases();
  }

  std::int32_t& Value(int set, int number) { return parameters->Value(set, number); }
  Session& S(int k = 0) { return sessions->s[k]; }

  void FillSyntheticAtlases() {
    const int w = display->cellWidth;
    const int h = display->cellHeight;
    for (int a = 0; a < kAtlasCount; ++a) {
      for (int j = 0; j < kSetsPerAtlas; ++j) {
        for (int g = 0; g < kGlyphCount; ++g) {
          const int q = kSetStride * j + g;
          const int x = (q % kAtlasColumns) * w;
          const int y = (q / kAtlasColumns) * h;
          display->atlas[a].FillRect(x, y, x + w, y + h, GlyphCode(a, j, g));
        }
      }
    }
  }

  void Feed(const std::string& bytes, int k = 0) {
    for (char b : bytes) S(k).ProcessChar(static_cast<std::uint8_t>(b));
  }

  // One repaint as the main loop does it for the active session.
  void Repaint() {
    display->fullRedraw = S(active.Index()).redrawAll != 0;
    display->RenderSession(active.Index());
    display->fullRedraw = false;
  }

  // Pixel (dx, dy) inside the cell at screen row r, column c.
  Colour CellPixel(int r, int c, int dx = 0, int dy = 0) const {
    return window.Pixel(display->originX + c * display->cellWidth + dx,
                        display->originY + r * display->cellHeight + dy);
  }
  // Every pixel of the cell is colour.
  bool CellIs(int r, int c, Colour colour) const {
    for (int dy = 0; dy < display->cellHeight; ++dy) {
      for (int dx = 0; dx < display->cellWidth; ++dx) {
        if (CellPixel(r, c, dx, dy) != colour) return false;
      }
    }
    return true;
  }
  // Every pixel of screen row r, across the client width, is colour.
  bool RowIs(int r, Colour colour) const {
    for (int y = r * display->cellHeight; y < (r + 1) * display->cellHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (window.Pixel(x, y) != colour) return false;
      }
    }
    return true;
  }
};

}  // namespace pxterm
