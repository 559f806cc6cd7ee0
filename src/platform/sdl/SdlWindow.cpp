// The SDL window: the window surface is blitted (scaled) onto SDL's window surface
// on each Present; events are read on the loop's thread only, and SDL's timers are
// not used (the loop runs the window timers itself).
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace pxterm {

namespace {

// SDL falls back to a video driver that shows nothing when there is no display.
// A terminal nobody can see is no use: such a driver is taken only when it was
// asked for by name (SDL_VIDEODRIVER), as tests may do.
bool ShowsAnything() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return true;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked != nullptr && name == asked;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(Clock& clock, const SdlWindowOptions& options) {
  if (options.clientWidth <= 0 || options.clientHeight <= 0) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  if (!ShowsAnything()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  const int scale = std::clamp(options.scale, 1, 8);
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, options.clientWidth * scale,
                                        options.clientHeight * scale, flags);
  if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_StopTextInput();  // characters are made from the keys, not by an input method
  return std::unique_ptr<SdlWindow>(new SdlWindow(clock, options, window));
}

SdlWindow::SdlWindow(Clock& clock, const SdlWindowOptions& options, SDL_Window* window)
    : Window(clock, options.clientWidth, options.clientHeight),
      window_(window),
      scale_(std::clamp(options.scale, 1, 8)) {
  const SDL_Keymod modifiers = SDL_GetModState();
  SetInitialToggles((modifiers & KMOD_CAPS) != 0, (modifiers & KMOD_NUM) != 0);
  // Made once: presenting runs between the steps of a smooth scroll and must not
  // allocate. The window surface keeps its size and pixels for the window's life.
  Surface& surface = WindowSurface();
  source_ = SDL_CreateRGBSurfaceWithFormatFrom(surface.Pixels(), surface.Width(),
                                               surface.Height(), 32, surface.Width() * 4,
                                               SDL_PIXELFORMAT_RGB888);
}

SdlWindow::~SdlWindow() {
  if (source_ != nullptr) SDL_FreeSurface(source_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::ShowSurface() {
  SDL_Surface* screen = SDL_GetWindowSurface(window_);  // renewed by SDL after a resize
  if (screen == nullptr) return;
  if (PresentBlack() || source_ == nullptr) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
    return;
  }
  const Surface& surface = WindowSurface();
  // Whole-pixel scaling centred on the screen; the rest stays black.
  const int scale = std::max(1, std::min({scale_, screen->w / std::max(surface.Width(), 1),
                                          screen->h / std::max(surface.Height(), 1)}));
  SDL_Rect target{(screen->w - surface.Width() * scale) / 2,
                  (screen->h - surface.Height() * scale) / 2, surface.Width() * scale,
                  surface.Height() * scale};
  if (target.x > 0 || target.y > 0) SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
  if (scale == 1) {
    SDL_BlitSurface(source_, nullptr, screen, &target);
  } else {
    SDL_BlitScaled(source_, nullptr, screen, &target);
  }
  SDL_UpdateWindowSurface(window_);
}

bool SdlWindow::ReadPresentedFrame(Surface& frame) {
  SDL_Surface* screen = SDL_GetWindowSurface(window_);
  if (screen == nullptr) return false;
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(screen, SDL_PIXELFORMAT_RGB888, 0);
  if (copy == nullptr) return false;
  const int width = ClientWidth(), height = ClientHeight();
  const int offsetX = (copy->w - width * scale_) / 2, offsetY = (copy->h - height * scale_) / 2;
  frame.Resize(width, height);
  SDL_LockSurface(copy);
  for (int y = 0; y < height; ++y) {
    const int sy = offsetY + y * scale_;
    if (sy < 0 || sy >= copy->h) continue;
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(copy->pixels) + sy * copy->pitch);
    for (int x = 0; x < width; ++x) {
      const int sx = offsetX + x * scale_;
      if (sx >= 0 && sx < copy->w) frame.SetPixel(x, y, row[sx] & 0x00FFFFFFu);
    }
  }
  SDL_UnlockSurface(copy);
  SDL_FreeSurface(copy);
  return true;
}

void SdlWindow::HandleEvent(const void* raw) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
  switch (event.type) {
    case SDL_QUIT:
      CloseRequested();
      break;
    case SDL_WINDOWEVENT:
      // The picture is kept here, so an exposed window is shown again at once.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        ShowSurface();
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      KeyEvent(KeyForSdlScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN,
               event.key.repeat != 0);
      break;
    default:
      break;
  }
}

void SdlWindow::PumpEvents(std::uint32_t timeoutMilliseconds) {
  SDL_Event event;
  if (timeoutMilliseconds > 0) {
    const int wait = static_cast<int>(std::min<std::uint32_t>(timeoutMilliseconds, 1000000));
    if (SDL_WaitEventTimeout(&event, wait) == 0) return;
    HandleEvent(&event);
  }
  while (SDL_PollEvent(&event) != 0) HandleEvent(&event);
}

}  // namespace pxterm
