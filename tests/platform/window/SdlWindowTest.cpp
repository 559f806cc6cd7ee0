// The SDL window shows exactly the frame the headless window keeps, pixel for pixel,
// at scale 1 and 2, whole or by changed rectangles, with inverted rectangles, and
// black while the backlight is off; a window takes the largest whole scale that
// fits the screen; SDL's scancodes map onto the panel keyboard's codes. Skipped
// when no display can be opened.
#include <gtest/gtest.h>
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/drawing/Font.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/sdl/InputWakeThread.h"
#include "platform/sdl/SdlWindow.h"

namespace pxterm {
namespace {

// Most tests here draw the same picture into an SdlWindow and a HeadlessWindow, present both, and
// compare what SDL shows, read back with ReadPresentedFrame, with the headless frame. Creating the
// SDL window comes first, since a null result means there is no display and the test is skipped.
// The scale tests take the screen's size from SDL and derive their cases from it. The device test
// works on temporary folders, and the scancode test on a plain table; neither opens a window.
void DrawTestPicture(Surface& surface) {
  surface.Fill(Rgb(0, 0, 128));
  surface.FillRect(3, 4, 40, 20, Rgb(255, 255, 0));
  surface.DrawLine(0, 30, 64, 30, Rgb(255, 0, 255));
  surface.DrawLine(10, 0, 10, 48, Rgb(0, 255, 255));
  surface.DrawLine(0, 0, 47, 47, Rgb(1, 2, 3));
  // The last pixel of a 64 x 48 window, lost first if a copy or a scaled picture is one short. Its
  // three channels differ, so swapped channels show too.
  surface.SetPixel(63, 47, Rgb(17, 34, 51));
  FontLibrary fonts;
  // Without the font both windows lack the text alike, and the comparison still holds.
  if (fonts.Open(SystemRegularFacePath())) {
    auto font = fonts.CreateFont(FontRequest{18, 10});
    if (font != nullptr) DrawText(surface, *font, 20, 25, 64, 48, "Ab", kWhite, kBlack);
  }
}

std::vector<Colour> PixelsOf(const Surface& surface) {
  // Reads the pixels as one block, which relies on rows that follow each other without padding.
  return std::vector<Colour>(surface.Pixels(), surface.Pixels() + surface.Width() * surface.Height());
}

TEST(SdlWindowTest, ShowsTheSameFrameAsTheHeadlessWindow) {
  SystemClock clock;
  for (int scale : {1, 2}) {
    auto shown = SdlWindow::Create(clock, SdlWindowOptions{64, 48, scale, false, "pxterm test"});
    // GTEST_SKIP returns from the test, so the pointer can be used freely below.
    if (shown == nullptr) GTEST_SKIP() << "no display: " << SDL_GetError();
    RecordProperty("video_driver", SDL_GetCurrentVideoDriver());
    HeadlessWindow headless(clock, 64, 48);
    DrawTestPicture(shown->WindowSurface());
    DrawTestPicture(headless.WindowSurface());
    shown->Present();
    headless.Present();
    Surface frame;
    ASSERT_TRUE(shown->ReadPresentedFrame(frame));
    // The frame comes back in the window's own pixels: 64 wide at scale 2 as well.
    ASSERT_EQ(frame.Width(), 64);
    EXPECT_EQ(PixelsOf(frame), PixelsOf(headless.PresentedFrame())) << "scale " << scale;

    // No Present follows: switching the backlight off has to blacken the screen by itself.
    shown->SetBacklight(false);
    ASSERT_TRUE(shown->ReadPresentedFrame(frame));
    EXPECT_EQ(PixelsOf(frame), std::vector<Colour>(64 * 48, kBlack));
  }
}

// Presents after the first show only the changed rectangles; the inverted ones
// are turned over on the screen alone. The SDL picture stays the headless one.
TEST(SdlWindowTest, ChangedRectanglesAndInvertedOnesShowAsOnTheHeadlessWindow) {
  SystemClock clock;
  for (int scale : {1, 2}) {
    auto shown = SdlWindow::Create(clock, SdlWindowOptions{64, 48, scale, false, "pxterm test"});
    if (shown == nullptr) GTEST_SKIP() << "no display: " << SDL_GetError();
    HeadlessWindow headless(clock, 64, 48);
    // Going through the base class gives both windows the very same calls in the same order.
    for (Window* window : {static_cast<Window*>(shown.get()), static_cast<Window*>(&headless)}) {
      DrawTestPicture(window->WindowSurface());
      window->Present();
      // The first Present showed the whole picture. This small change and the inverted areas are
      // what the second one has to bring to the screen.
      window->WindowSurface().FillRect(50, 40, 60, 44, Rgb(0, 200, 0));
      const Rect selection[] = {Rect{8, 2, 64, 10}, Rect{0, 10, 30, 18}};
      window->SetInverted(selection, 2);
      window->Present();
    }
    Surface frame;
    ASSERT_TRUE(shown->ReadPresentedFrame(frame));
    EXPECT_EQ(PixelsOf(frame), PixelsOf(headless.PresentedFrame())) << "scale " << scale;
    // XOR with kWhite flips the bits of the colour, so the background (0, 0, 128) shows as (255,
    // 255, 127). The window's own surface keeps the plain colour, and column 7, just left of the
    // rectangle, is not turned over.
    EXPECT_EQ(headless.PresentedFrame().Pixel(8, 2), headless.WindowSurface().Pixel(8, 2) ^ kWhite);
    EXPECT_EQ(headless.PresentedFrame().Pixel(7, 2), headless.WindowSurface().Pixel(7, 2));
    // Nothing is drawn before this Present, yet the areas that were inverted must be shown again
    // in their plain colours.
    shown->SetInverted(nullptr, 0);
    shown->Present();
    ASSERT_TRUE(shown->ReadPresentedFrame(frame));
    EXPECT_EQ(PixelsOf(frame), PixelsOf(shown->WindowSurface())) << "scale " << scale;
  }
}

// Xvfb's screen is 1280 x 1024 (xvfb-run's default).
TEST(SdlWindowTest, AWindowTakesTheLargestWholeScaleThatFitsTheScreen) {
  SystemClock clock;
  SDL_Rect room{};
  {
    // The screen is measured while this window is open, because SDL answers only with its video
    // part running. The block then closes the window before the measured ones are made.
    auto probe = SdlWindow::Create(clock, SdlWindowOptions{64, 48, 1, false, "pxterm test"});
    if (probe == nullptr) GTEST_SKIP() << "no display: " << SDL_GetError();
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &room), 0);
  }
  // On a usable area of 1280 x 1024 the cases are 641 wide, where scale 2 needs 1282 and falls
  // back to 1; 640 x 512, which fills the area exactly at 2; and 426 wide, where 3 needs 1278 and
  // 4 would need 1704.
  const struct {
    int width, height, scale, expected;
  } cases[] = {
      {room.w / 2 + 1, room.h / 4, 2, 1},  // twice as wide as the screen: scale 1
      {room.w / 2, room.h / 2, 2, 2},      // just fits at 2
      {room.w / 3, room.h / 4, 8, 3},      // 8 asked, 3 fits
  };
  for (const auto& c : cases) {
    std::string problem;
    auto window = SdlWindow::Create(clock, SdlWindowOptions{c.width, c.height, c.scale, false, "pxterm test"}, &problem);
    ASSERT_NE(window, nullptr) << problem;
    EXPECT_EQ(window->Scale(), c.expected) << c.width << "x" << c.height << " at " << c.scale;
    // The note is empty exactly when the window got the scale it asked for.
    EXPECT_EQ(window->ScaleNote().empty(), c.expected == c.scale) << window->ScaleNote();
  }
  std::string problem;
  auto tooWide = SdlWindow::Create(clock, SdlWindowOptions{room.w / 2 + 1, 40, 2, false, "pxterm test"}, &problem);
  ASSERT_NE(tooWide, nullptr) << problem;
  EXPECT_NE(tooWide->ScaleNote().find("does not fit the screen's usable area (" +
                                      std::to_string(room.w) + " x " + std::to_string(room.h) +
                                      "): shown at scale 1"),
            std::string::npos)
      << tooWide->ScaleNote();
}

TEST(SdlWindowTest, FullscreenShowsThePictureAtTheLargestWholeScaleCentred) {
  SystemClock clock;
  auto shown = SdlWindow::Create(clock, SdlWindowOptions{320, 240, 1, true, "pxterm test"});
  if (shown == nullptr) GTEST_SKIP() << "no display: " << SDL_GetError();
  SDL_Rect screen{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
  // Fullscreen does not keep to the scale of 1 asked for. It takes the largest whole scale up to
  // 8: a screen of 1280 x 1024 gives min(8, 4, 4) = 4.
  EXPECT_EQ(shown->Scale(), std::min({8, screen.w / 320, screen.h / 240}));
  DrawTestPicture(shown->WindowSurface());
  shown->Present();
  Surface frame;
  ASSERT_TRUE(shown->ReadPresentedFrame(frame));
  EXPECT_EQ(PixelsOf(frame), PixelsOf(shown->WindowSurface()));
}

// The devices a panel without a desktop needs, in folders standing for /dev/dri and
// /dev/input. (Run as root, every file can be opened: the permission case is then
// left out.)
TEST(SdlWindowTest, DisplayAndKeyboardDevicesThatCannotBeOpenedAreNamed) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folders. What an earlier
  // process with the same id left is removed first.
  const fs::path dir = fs::temp_directory_path() / ("pxterm-devices-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "dri");
  fs::create_directories(dir / "input");
  const std::string dri = (dir / "dri").string(), input = (dir / "input").string();
  EXPECT_EQ(DisplayDeviceProblems(dri), "no display device: " + dri +
                                            " has no card (the graphics have no kernel mode-setting driver)");
  EXPECT_EQ(InputDeviceProblems(input), "no keyboard: " + input + " has no input devices");
  // The stream is a temporary, so the file is written and closed by the end of the statement.
  std::ofstream(dir / "dri" / "card0").put('x');
  std::ofstream(dir / "input" / "event0").put('x');
  std::ofstream(dir / "input" / "event1").put('x');
  EXPECT_EQ(DisplayDeviceProblems(dri), "");
  EXPECT_EQ(InputDeviceProblems(input), "");
  if (::geteuid() != 0) {
    // Reading alone is not enough for the display device: a card that cannot be written is
    // reported too.
    fs::permissions(dir / "dri" / "card0", fs::perms::owner_read);
    // Both devices must be closed to us for this message, which names the first and the last of
    // them.
    for (const char* name : {"event0", "event1"}) fs::permissions(dir / "input" / name, fs::perms::none);
    EXPECT_NE(DisplayDeviceProblems(dri).find("the display device " + dri + "/card0 cannot be opened: permission denied"),
              std::string::npos)
        << DisplayDeviceProblems(dri);
    EXPECT_NE(InputDeviceProblems(input).find("no keyboard can be read: the input devices " + input +
                                              "/event0 … " + input + "/event1 cannot be opened: permission denied"),
              std::string::npos)
        << InputDeviceProblems(input);
  }
  fs::remove_all(dir);
}

// The codes of 0x100 and more tell apart keys that share a low byte: Return is 0x5A and the
// keypad's Enter 0x15A. F13 stands for a key the panel keyboard does not have and gives 0.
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

// A loop asleep in its window waits for a host line too: a byte written to a
// watched descriptor wakes it long before its timer would. On X11 one poll waits
// for both; with the offscreen driver (a stand-in for a panel's kmsdrm) each slice
// of the wait waits on the lines.
TEST(SdlWindowTest, InputOnAWatchedLineWakesTheSleepingLoop) {
  struct QuitOnInput : WindowHandler {
    Window* window = nullptr;
    void OnInputReady() override { window->Quit(0); }
  };
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const std::string before = asked != nullptr ? asked : "";
  for (const char* driver : {"", "offscreen"}) {
    if (*driver != '\0') ::setenv("SDL_VIDEODRIVER", driver, 1);
    SystemClock clock;
    auto shown = SdlWindow::Create(clock, SdlWindowOptions{64, 48, 1, false, "pxterm test"});
    if (shown == nullptr) continue;  // no display, or no such driver
    SCOPED_TRACE(SDL_GetCurrentVideoDriver());
    int line[2];
    ASSERT_EQ(::pipe(line), 0);
    QuitOnInput frame;
    frame.window = shown.get();
    shown->Open(frame);
    shown->WatchInput(&line[0], 1);
    std::thread host([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      [[maybe_unused]] const ssize_t put = ::write(line[1], "x", 1);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(shown->RunFor(20000));  // ended by the input, not by the time
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    host.join();
    shown.reset();
    ::close(line[0]);
    ::close(line[1]);
  }
  if (asked != nullptr) {
    ::setenv("SDL_VIDEODRIVER", before.c_str(), 1);
  } else {
    ::unsetenv("SDL_VIDEODRIVER");
  }
}

// The wake-up thread behind SDL's own event wait (Wayland): one event per watch
// when a line has input, none for a line that hung up, and none after the watch
// ended.
TEST(SdlWindowTest, TheWakeUpThreadPushesOneEventPerWatch) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  const Uint32 type = SDL_RegisterEvents(1);
  ASSERT_NE(type, static_cast<Uint32>(-1));
  auto woken = [type](int ms) {
    SDL_Event event;
    while (SDL_WaitEventTimeout(&event, ms) != 0) {
      if (event.type == type) return true;
    }
    return false;
  };
  int line[2], gone[2];
  ASSERT_EQ(::pipe(line), 0);
  ASSERT_EQ(::pipe(gone), 0);
  ::close(gone[1]);
  {
    InputWakeThread thread(type);
    ASSERT_TRUE(thread.Running());
    const int both[] = {gone[0], line[0]};
    thread.Watch(both, 2);
    EXPECT_FALSE(woken(100));  // the hung-up line is left out
    ASSERT_EQ(::write(line[1], "x", 1), 1);
    EXPECT_TRUE(woken(5000));
    EXPECT_FALSE(woken(100));  // the byte is still there, but the watch has ended
    thread.Watch(&line[0], 1);
    EXPECT_TRUE(woken(5000));
    thread.Watch(nullptr, 0);
    EXPECT_FALSE(woken(100));
  }
  for (int fd : {line[0], line[1], gone[0]}) ::close(fd);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace pxterm
