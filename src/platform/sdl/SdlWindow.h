// The window shown through SDL: one window of the client size (or the whole screen),
// presenting the changed parts of the window surface scaled by a whole factor, with
// SDL's keyboard, mouse and window events turned into the window's messages on the
// loop's own thread, the desktop's clipboard, and its lock keys left as it had them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Window.h"
#include "platform/sdl/InputWakeThread.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace pxterm {

class DesktopLocks;
class WaylandBuffers;

struct SdlWindowOptions {
  int clientWidth = 800;
  int clientHeight = 600;
  int scale = 1;            // each pixel shown scale × scale times (1 … 8)
  bool fullscreen = false;  // cover the screen with the largest whole scale that fits
  const char* title = "pxterm";
};

class SdlWindow : public Window {
 public:
  // Null when SDL's video cannot start (no display) or the window cannot be made;
  // *problem (when given) then says why, naming the device and the permission
  // missing where the panel's display device is the cause.
  static std::unique_ptr<SdlWindow> Create(Clock& clock, const SdlWindowOptions& options,
                                           std::string* problem = nullptr);
  ~SdlWindow() override;

  // The whole scale the picture is shown at, and what the choice of it has to say
  // (the scale asked for does not fit the screen; empty when it does).
  int Scale() const { return shownScale_; }
  const std::string& ScaleNote() const { return scaleNote_; }
  // What the start found missing for a panel with no desktop (keyboards that
  // cannot be read); empty when nothing is.
  const std::string& InputNote() const { return inputNote_; }

  // The picture as last shown, read back from the window and reduced by the scale:
  // what the screen shows, for tests.
  bool ReadPresentedFrame(Surface& frame);

  std::string ClipboardText(Clipboard which) override;
  void SetClipboardText(Clipboard which, const std::string& text) override;

 protected:
  void PumpEvents(std::uint32_t timeoutMilliseconds) override;
  void ShowSurface(const Rect* rects, int count) override;
  void WatchChanged() override;

 private:
  SdlWindow(Clock& clock, const SdlWindowOptions& options, SDL_Window* window, int scale);
  void HandleEvent(const void* event);
  void HandleMouse(const void* event);
  bool FitPicture(SDL_Surface* screen);
  void InvertShown(SDL_Surface* screen, const Rect& clientRect);
  void WaitForEvents(std::uint32_t timeoutMilliseconds);
  bool InputWaiting();
  void WaitOnX11(int wait);
  SDL_Surface* Screen(bool* fresh = nullptr);
  void UpdateScreen(const SDL_Rect* rects, int count, bool whole);

  SDL_Window* window_;
  SDL_Surface* source_ = nullptr;  // the window surface's pixels as SDL sees them
  int scale_;                      // the largest allowed: asked for and fitted to the screen
  int shownScale_ = 1;             // the scale of the picture on the current screen surface
  int offsetX_ = 0, offsetY_ = 0;  // where the picture starts on it
  int screenWidth_ = 0, screenHeight_ = 0;
  bool waitsForEvents_ = false;    // the video driver can sleep until an event comes
  int x11Connection_ = -1;         // the X server's connection, when shown through X11
  std::uint32_t wakeEvent_ = 0;    // the event type of input on a watched host line
  std::unique_ptr<InputWakeThread> wakeThread_;
  std::string scaleNote_;
  std::string inputNote_;
  std::unique_ptr<DesktopLocks> locks_;  // the desktop's Caps Lock and Num Lock
  std::unique_ptr<WaylandBuffers> wayland_;  // the pictures' buffers on Wayland
};

// The descriptor of the connection to the X server behind window, or -1 when it
// is not shown through X11.
int X11ConnectionOf(SDL_Window* window);

// The key of an SDL scancode (SDL_Scancode); keyCode 0 for keys the terminal does not
// know. One table, to be completed with the rest of the keyboard.
KeyDef KeyForSdlScancode(int scancode);

// Why the panel's display or keyboards cannot be used with no desktop (the kmsdrm
// video driver): each card* of /dev/dri that cannot be opened for reading and
// writing, and the keyboards when no event* of /dev/input can be read, with the
// permission that is missing and the group that grants it. Empty when nothing is
// in the way.
std::string DisplayDeviceProblems(const std::string& folder = "/dev/dri");
std::string InputDeviceProblems(const std::string& folder = "/dev/input");

}  // namespace pxterm
