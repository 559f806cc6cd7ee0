// The SDL window: the changed rectangles of the window surface are blitted (scaled)
// onto SDL's window surface on each present, with the inverted rectangles turned
// over there; events are read on the loop's thread only, and SDL's timers are not
// used (the loop runs the window timers itself). On X11 the loop waits for the X
// server and the watched host lines in one poll; on Wayland input on a host line
// wakes it through an event pushed by a thread of its own.
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/drawing/Damage.h"
#include "platform/sdl/DesktopLocks.h"
#include "platform/sdl/WaylandBuffers.h"

namespace pxterm {

namespace {

constexpr int kLargestScale = 8;
// Where the driver cannot sleep until an event comes, the wait is cut into slices
// this long, each ending with a look at the events.
constexpr std::uint32_t kEventSliceMs = 10;

bool DriverIs(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string(driver) == name;
}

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

// With no desktop to open a window on, SDL tries the panel's own display devices.
bool NoDesktop() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked != nullptr) return std::string(asked) == "kmsdrm";
  return SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr;
}

// On X11 SDL would show the window's pixels through OpenGL, which costs tens of
// megabytes and, without a graphics card, a software renderer's time on every
// present. X11's shared-memory images show changed rectangles directly.
void PreferDirectPixelsOnX11() {
  if (DriverIs("x11") && SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) == nullptr) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
}

// The largest whole scale, up to asked, at which a client of width × height fits
// into room.
int FittingScale(int asked, int width, int height, int roomWidth, int roomHeight) {
  int scale = std::clamp(asked, 1, kLargestScale);
  while (scale > 1 && (width * scale > roomWidth || height * scale > roomHeight)) --scale;
  return scale;
}

std::string Size(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// What fitting the window into the usable area did, in one line; empty when the
// scale asked for fits.
std::string FitNote(int asked, int fitted, int width, int height, const SDL_Rect& room) {
  const bool fits = width * fitted <= room.w && height * fitted <= room.h;
  if (fitted == asked && fits) return "";
  const std::string area = "the screen's usable area (" + Size(room.w, room.h) + ")";
  if (fitted == asked) {
    return "a window of " + Size(width * fitted, height * fitted) + " is larger than " + area +
           ": its edges are cut off; give --size a smaller size";
  }
  return "a window at scale " + std::to_string(asked) + " (" + Size(width * asked, height * asked) +
         ") does not fit " + area + ": shown at scale " + std::to_string(fitted) + " (" +
         Size(width * fitted, height * fitted) + ")";
}

// Puts a window of width × height in the middle of room, its frame included when
// the window manager says how wide the frame is.
void CentreInRoom(SDL_Window* window, int width, int height, const SDL_Rect& room) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  const int x = room.x + left + std::max(0, (room.w - width - left - right) / 2);
  const int y = room.y + top + std::max(0, (room.h - height - top - bottom) / 2);
  SDL_SetWindowPosition(window, x, y);
}

// Starts SDL's video. An X server may refuse a connection opened right after the
// same program closed one (Xvfb does so now and then); the next attempt is taken.
bool InitVideo() {
  // A Wayland compositor that asks its windows to draw their own frames (cage
  // does) makes SDL hand the window to libdecor. Without a decoration plugin
  // installed, libdecor never maps the window again once SDL's window surface has
  // made its renderer: the window stays black for good. The terminal needs no
  // frame of its own; SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR=1 in the environment still
  // asks for one.
  SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
  constexpr int kAttempts = 3;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (attempt < kAttempts) SDL_Delay(20);
  }
  return false;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(Clock& clock, const SdlWindowOptions& options,
                                             std::string* problem) {
  std::string ignored;
  std::string& why = problem != nullptr ? *problem : ignored;
  if (options.clientWidth <= 0 || options.clientHeight <= 0) return nullptr;
  auto fail = [&why](const std::string& reason) {
    why = reason;
    if (NoDesktop()) {
      const std::string devices = DisplayDeviceProblems();
      if (!devices.empty()) why += "; " + devices;
    }
    return nullptr;
  };
  if (!InitVideo()) return fail(SDL_GetError());
  if (!ShowsAnything()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("no video driver that shows anything");
  }
  PreferDirectPixelsOnX11();
  const int width = options.clientWidth, height = options.clientHeight;
  int scale = std::clamp(options.scale, 1, kLargestScale);
  SDL_Rect room{0, 0, width * scale, height * scale};
  const bool roomKnown = !options.fullscreen && SDL_GetDisplayUsableBounds(0, &room) == 0;
  if (roomKnown) scale = FittingScale(scale, width, height, room.w, room.h);
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width * scale, height * scale, flags);
  // On Wayland the window surface would make an OpenGL renderer; the pictures go
  // to the compositor's shared memory instead (WaylandBuffers).
  if (window == nullptr || (!DriverIs("wayland") && SDL_GetWindowSurface(window) == nullptr)) {
    const std::string reason = SDL_GetError();
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(reason);
  }
  std::string note;
  if (roomKnown) {
    // The frame the window manager adds is known only now; it must fit too.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
      const int framed = FittingScale(scale, width, height, room.w - left - right, room.h - top - bottom);
      if (framed != scale) SDL_SetWindowSize(window, width * framed, height * framed);
      scale = framed;
    }
    CentreInRoom(window, width * scale, height * scale, room);
    note = FitNote(std::clamp(options.scale, 1, kLargestScale), scale, width, height, room);
  }
  SDL_StopTextInput();  // characters are made from the keys, not by an input method
  std::unique_ptr<SdlWindow> made(new SdlWindow(clock, options, window, scale));
  made->scaleNote_ = note;
  if (DriverIs("kmsdrm")) made->inputNote_ = InputDeviceProblems();
  return made;
}

SdlWindow::SdlWindow(Clock& clock, const SdlWindowOptions& options, SDL_Window* window, int scale)
    : Window(clock, options.clientWidth, options.clientHeight),
      window_(window),
      scale_(options.fullscreen ? kLargestScale : scale),
      waitsForEvents_(DriverIs("x11") || DriverIs("wayland")) {
  const SDL_Keymod modifiers = SDL_GetModState();
  SetInitialToggles((modifiers & KMOD_CAPS) != 0, (modifiers & KMOD_NUM) != 0);
  locks_ = std::make_unique<DesktopLocks>();
  // A desktop always has a pointer; a panel has one once a mouse is used.
  if (waitsForEvents_) SetPointerPresent();
  // A loop that sleeps in SDL's own event wait (Wayland) needs the wake-up thread;
  // on X11 and in the sliced wait of the other drivers it polls the lines itself.
  x11Connection_ = X11ConnectionOf(window_);
  const bool sleepsInSdl = waitsForEvents_ && x11Connection_ < 0;
  const Uint32 wakeEvent = sleepsInSdl ? SDL_RegisterEvents(1) : static_cast<Uint32>(-1);
  if (wakeEvent != static_cast<Uint32>(-1)) {
    wakeEvent_ = wakeEvent;
    wakeThread_ = std::make_unique<InputWakeThread>(wakeEvent);
  }
  // Made once: presenting runs between the steps of a smooth scroll and must not
  // allocate. The window surface keeps its size and pixels for the window's life.
  Surface& surface = WindowSurface();
  source_ = SDL_CreateRGBSurfaceWithFormatFrom(surface.Pixels(), surface.Width(),
                                               surface.Height(), 32, surface.Width() * 4,
                                               SDL_PIXELFORMAT_RGB888);
  if (DriverIs("wayland")) wayland_ = WaylandBuffers::Create(window_);
  if (SDL_Surface* screen = Screen()) FitPicture(screen);
}

// Where the picture is drawn: SDL's window surface, or on Wayland the buffer the
// next picture goes to (*fresh: a buffer that holds nothing shown yet).
SDL_Surface* SdlWindow::Screen(bool* fresh) {
  bool ignored = false;
  if (wayland_) return wayland_->Begin(fresh != nullptr ? fresh : &ignored);
  return SDL_GetWindowSurface(window_);  // renewed by SDL after a resize
}

// Shows what was drawn on Screen(): all of it, or the rectangles.
void SdlWindow::UpdateScreen(const SDL_Rect* rects, int count, bool whole) {
  if (wayland_) {
    wayland_->Show(rects, count, whole);
  } else if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (count > 0) {
    SDL_UpdateWindowSurfaceRects(window_, rects, count);
  }
}

SdlWindow::~SdlWindow() {
  wakeThread_.reset();
  wayland_.reset();
  locks_.reset();  // the desktop's locks back as they were
  if (source_ != nullptr) SDL_FreeSurface(source_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Places the picture on a screen surface SDL made anew (the first, or after the
// window changed size): the largest whole scale up to the one chosen, centred, the
// rest black. True when the screen surface is new, so that all of it is shown.
bool SdlWindow::FitPicture(SDL_Surface* screen) {
  if (screen->w == screenWidth_ && screen->h == screenHeight_) return false;
  screenWidth_ = screen->w;
  screenHeight_ = screen->h;
  const int width = std::max(ClientWidth(), 1), height = std::max(ClientHeight(), 1);
  shownScale_ = FittingScale(scale_, width, height, screen->w, screen->h);
  offsetX_ = (screen->w - width * shownScale_) / 2;
  offsetY_ = (screen->h - height * shownScale_) / 2;
  SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
  return true;
}

void SdlWindow::ShowSurface(const Rect* rects, int count) {
  bool fresh = false;
  SDL_Surface* screen = Screen(&fresh);
  if (screen == nullptr || source_ == nullptr) return;
  const Rect whole{0, 0, ClientWidth(), ClientHeight()};
  const bool resized = FitPicture(screen) || fresh;
  if (resized) {
    rects = &whole;
    count = 1;
  }
  if (PresentBlack()) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    UpdateScreen(nullptr, 0, true);
    return;
  }
  SDL_Rect shown[Damage::kMaxRects];
  int shownCount = 0;
  for (int i = 0; i < count && shownCount < Damage::kMaxRects; ++i) {
    const Rect r = IntersectionOf(rects[i], whole);
    if (r.Empty()) continue;
    SDL_Rect from{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    SDL_Rect to{offsetX_ + r.x0 * shownScale_, offsetY_ + r.y0 * shownScale_, from.w * shownScale_,
                from.h * shownScale_};
    if (shownScale_ == 1) {
      SDL_BlitSurface(source_, &from, screen, &to);
    } else {
      SDL_BlitScaled(source_, &from, screen, &to);
    }
    for (int k = 0; k < InvertedCount(); ++k) InvertShown(screen, IntersectionOf(r, InvertedRects()[k]));
    // A picture larger than the window (a --size the screen cannot hold) reaches
    // past its edges; X11 ends the program on a rectangle outside the window.
    const Rect onScreen = IntersectionOf(Rect{to.x, to.y, to.x + to.w, to.y + to.h},
                                         Rect{0, 0, screen->w, screen->h});
    if (onScreen.Empty()) continue;
    shown[shownCount++] = SDL_Rect{onScreen.x0, onScreen.y0, onScreen.x1 - onScreen.x0,
                                   onScreen.y1 - onScreen.y0};
  }
  // After a resize the black around the picture too: nothing stale stays.
  if (resized || shownCount > 0) UpdateScreen(shown, shownCount, resized);
}

// Turns the colours of a client rectangle over on the screen surface (each pixel
// of it scale × scale times).
void SdlWindow::InvertShown(SDL_Surface* screen, const Rect& clientRect) {
  if (clientRect.Empty() || screen->format->BytesPerPixel != 4) return;
  const Uint32 colourBits = screen->format->Rmask | screen->format->Gmask | screen->format->Bmask;
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return;
  const int x0 = offsetX_ + clientRect.x0 * shownScale_, x1 = offsetX_ + clientRect.x1 * shownScale_;
  const int y0 = offsetY_ + clientRect.y0 * shownScale_, y1 = offsetY_ + clientRect.y1 * shownScale_;
  for (int y = std::max(y0, 0); y < std::min(y1, screen->h); ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen->pixels) + y * screen->pitch);
    for (int x = std::max(x0, 0); x < std::min(x1, screen->w); ++x) row[x] ^= colourBits;
  }
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
}

bool SdlWindow::ReadPresentedFrame(Surface& frame) {
  SDL_Surface* screen = wayland_ ? wayland_->Shown() : SDL_GetWindowSurface(window_);
  if (screen == nullptr) return false;
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(screen, SDL_PIXELFORMAT_RGB888, 0);
  if (copy == nullptr) return false;
  const int width = ClientWidth(), height = ClientHeight();
  frame.Resize(width, height);
  SDL_LockSurface(copy);
  for (int y = 0; y < height; ++y) {
    const int sy = offsetY_ + y * shownScale_;
    if (sy < 0 || sy >= copy->h) continue;
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(copy->pixels) + sy * copy->pitch);
    for (int x = 0; x < width; ++x) {
      const int sx = offsetX_ + x * shownScale_;
      if (sx >= 0 && sx < copy->w) frame.SetPixel(x, y, row[sx] & 0x00FFFFFFu);
    }
  }
  SDL_UnlockSurface(copy);
  SDL_FreeSurface(copy);
  return true;
}

std::string SdlWindow::ClipboardText(Clipboard which) {
  char* text = which == Clipboard::Primary ? SDL_GetPrimarySelectionText() : SDL_GetClipboardText();
  if (text == nullptr) return "";
  std::string copy = text;
  SDL_free(text);
  return copy;
}

void SdlWindow::SetClipboardText(Clipboard which, const std::string& text) {
  if (which == Clipboard::Primary) {
    SDL_SetPrimarySelectionText(text.c_str());
  } else {
    SDL_SetClipboardText(text.c_str());
  }
}

// Mouse positions are turned into client pixels through the scale and the black
// border of the picture. Moves matter only while a button is held (a drag), so
// the others only tell that a pointer is there.
void SdlWindow::HandleMouse(const void* raw) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
  SetPointerPresent();
  const int scale = std::max(shownScale_, 1);
  auto clientX = [&](int x) { return (x - offsetX_) / scale; };
  auto clientY = [&](int y) { return (y - offsetY_) / scale; };
  if (event.type == SDL_MOUSEMOTION) {
    if (event.motion.state != 0) {
      PostMouse(MouseButton::None, false, clientX(event.motion.x), clientY(event.motion.y));
    }
    return;
  }
  MouseButton button = MouseButton::None;
  switch (event.button.button) {
    case SDL_BUTTON_LEFT: button = MouseButton::Left; break;
    case SDL_BUTTON_MIDDLE: button = MouseButton::Middle; break;
    case SDL_BUTTON_RIGHT: button = MouseButton::Right; break;
    default: return;
  }
  PostMouse(button, event.type == SDL_MOUSEBUTTONDOWN, clientX(event.button.x), clientY(event.button.y));
}

// A watch ended (setup opened, the settings are applied): the thread stops too.
void SdlWindow::WatchChanged() {
  if (wakeThread_ && !Watch().Armed()) wakeThread_->Watch(nullptr, 0);
}

void SdlWindow::HandleEvent(const void* raw) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
  if (wakeEvent_ != 0 && event.type == wakeEvent_) {
    InputArrived();
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      CloseRequested();
      break;
    case SDL_WINDOWEVENT:
      // The picture is kept here, so an exposed window is shown again at once.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        ShowAllAtNextPresent();
        Present();
      }
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) locks_->FocusGained();
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) locks_->FocusLost();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
        const SDL_Scancode key = event.key.keysym.scancode;
        if (key == SDL_SCANCODE_CAPSLOCK) locks_->KeyPressed(DesktopLocks::CapsLock);
        if (key == SDL_SCANCODE_NUMLOCKCLEAR) locks_->KeyPressed(DesktopLocks::NumLock);
      }
      KeyEvent(KeyForSdlScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN,
               event.key.repeat != 0);
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HandleMouse(raw);
      break;
    default:
      break;
  }
}

// X11 and Wayland sleep until an event comes. Other drivers (kmsdrm on a panel)
// would make SDL look every millisecond; the wait is cut into slices instead, each
// a wait on the host lines. Input already waiting on a host line ends the wait
// before it starts; on X11 one poll waits for both, on Wayland the wake-up thread
// watches the lines while SDL waits.
void SdlWindow::WaitForEvents(std::uint32_t timeoutMilliseconds) {
  if (InputWaiting()) return;
  const int wait = static_cast<int>(std::min<std::uint32_t>(timeoutMilliseconds, 1000000));
  if (x11Connection_ >= 0) {
    WaitOnX11(wait);
    return;
  }
  if (wakeThread_) wakeThread_->Watch(Watch().Descriptors(), Watch().Count());
  if (waitsForEvents_) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, wait) != 0) HandleEvent(&event);
    return;
  }
  for (int left = wait; left > 0;) {
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    const int slice = std::min<int>(left, kEventSliceMs);
    if (Watch().WaitWith(-1, slice) == 1) {  // each slice waits on the host lines
      InputArrived();
      return;
    }
    left -= slice;
  }
}

// One poll on the X server's connection and the host lines, as SDL's own wait
// polls that connection. Pumping first empties Xlib's queue into SDL's and sends
// what Xlib holds, so nothing already read waits behind the poll.
void SdlWindow::WaitOnX11(int wait) {
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  if (Watch().WaitWith(x11Connection_, wait) == 1) InputArrived();
}

// A look at the watched lines on the loop's own thread: while a host floods the
// terminal its input is found here, with no thread and no event in between.
bool SdlWindow::InputWaiting() {
  if (!Watch().Armed() || !Watch().Wait(0)) return false;
  InputArrived();
  return true;
}

void SdlWindow::PumpEvents(std::uint32_t timeoutMilliseconds) {
  if (timeoutMilliseconds > 0) {
    // A wait comes only when no key is waiting to be handled: the toggles are final.
    locks_->Follow(CapsLockToggled(), NumLockToggled());
    WaitForEvents(timeoutMilliseconds);
  } else {
    InputWaiting();
  }
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(&event);
}

}  // namespace pxterm
