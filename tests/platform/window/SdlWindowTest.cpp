// The SDL window shows exactly the frame the headless window keeps, pixel for pixel,
// at scale 1 and 2, and black while the backlight is off; SDL's scancodes map onto
// the panel keyboard's codes. Skipped when no display can be opened.
#include <gtest/gtest.h>
#include <SDL.h>

#include "platform/drawing/Font.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/sdl/SdlWindow.h"

namespace pxterm {
namespace {

void DrawTestPicture(Surface& surface) {
  surface.Fill(Rgb(0, 0, 128));
  surface.FillRect(3, 4, 40, 20, Rgb(255, 255, 0));
  surface.DrawLine(0, 30, 64, 30, Rgb(255, 0, 255));
  surface.DrawLine(10, 0, 10, 48, Rgb(0, 255, 255));
  surface.DrawLine(0, 0, 47, 47, Rgb(1, 2, 3));
  surface.SetPixel(63, 47, Rgb(17, 34, 51));
  FontLibrary fonts;
  if (fonts.Open(SystemRegularFacePath())) {
    auto font = fonts.CreateFont(FontRequest{18, 10});
    if (font != nullptr) DrawText(surface, *font, 20, 25, 64, 48, "Ab", kWhite, kBlack);
  }
}

std::vector<Colour> PixelsOf(const Surface& surface) {
  return std::vector<Colour>(surface.Pixels(), surface.Pixels() + surface.Width() * surface.Height());
}

TEST(SdlWindowTest, ShowsTheSameFrameAsTheHeadlessWindow) {
  SystemClock clock;
  for (int scale : {1, 2}) {
    auto shown = SdlWindow::Create(clock, SdlWindowOptions{64, 48, scale, false, "pxterm test"});
    if (shown == nullptr) GTEST_SKIP() << "no display: " << SDL_GetError();
    RecordProperty("video_driver", SDL_GetCurrentVideoDriver());
    HeadlessWindow headless(clock, 64, 48);
    DrawTestPicture(shown->WindowSurface());
    DrawTestPicture(headless.WindowSurface());
    shown->Present();
    headless.Present();
    Surface frame;
    ASSERT_TRUE(shown->ReadPresentedFrame(frame));
    ASSERT_EQ(frame.Width(), 64);
    EXPECT_EQ(PixelsOf(frame), PixelsOf(headless.PresentedFrame())) << "scale " << scale;

    shown->SetBacklight(false);
    ASSERT_TRUE(shown->ReadPresentedFrame(frame));
    EXPECT_EQ(PixelsOf(frame), std::vector<Colour>(64 * 48, kBlack));
  }
}

TEST(SdlWindowTest, ScancodesMapOntoThePanelKeyboard) {
  struct Case {
    SDL_Scancode scancode;
    int keyCode;
  } cases[] = {{SDL_SCANCODE_A, 0x1C},      {SDL_SCANCODE_Z, 0x1A},      {SDL_SCANCODE_1, 0x16},
               {SDL_SCANCODE_0, 0x45},      {SDL_SCANCODE_RETURN, 0x5A}, {SDL_SCANCODE_KP_ENTER, 0x15A},
               {SDL_SCANCODE_F7, 0x83},     {SDL_SCANCODE_UP, 0x175},    {SDL_SCANCODE_CAPSLOCK, 0x58},
               {SDL_SCANCODE_NUMLOCKCLEAR, 0x77}, {SDL_SCANCODE_SCROLLLOCK, 0x7E},
               {SDL_SCANCODE_PAUSE, 0x17E}, {SDL_SCANCODE_RSHIFT, 0x59}, {SDL_SCANCODE_RCTRL, 0x114},
               {SDL_SCANCODE_KP_5, 0x73},   {SDL_SCANCODE_APPLICATION, 0x12F},
               {SDL_SCANCODE_LGUI, 0x11F},  {SDL_SCANCODE_NONUSBACKSLASH, 0x61},
               {SDL_SCANCODE_F13, 0}};
  for (const Case& c : cases) EXPECT_EQ(KeyForSdlScancode(c.scancode).keyCode, c.keyCode) << c.scancode;
}

}  // namespace
}  // namespace pxterm
