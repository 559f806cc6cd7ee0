// The window shown through SDL: one window of the client size (or the whole screen),
// presenting the window surface scaled by a whole factor, with SDL's keyboard and
// window events turned into the window's messages on the loop's own thread.
#pragma once

#include <memory>

#include "platform/Window.h"

struct SDL_Window;
struct SDL_Surface;

namespace pxterm {

struct SdlWindowOptions {
  int clientWidth = 800;
  int clientHeight = 600;
  int scale = 1;            // each pixel shown scale × scale times (1 … 8)
  bool fullscreen = false;  // cover the screen; the picture is scaled to fit it
  const char* title = "pxterm";
};

class SdlWindow : public Window {
 public:
  // Null when SDL's video cannot start (no display) or the window cannot be made.
  static std::unique_ptr<SdlWindow> Create(Clock& clock, const SdlWindowOptions& options);
  ~SdlWindow() override;

  // The picture as last shown, read back from the window and reduced by the scale:
  // what the screen shows, for tests.
  bool ReadPresentedFrame(Surface& frame);

 protected:
  void PumpEvents(std::uint32_t timeoutMilliseconds) override;
  void ShowSurface() override;

 private:
  SdlWindow(Clock& clock, const SdlWindowOptions& options, SDL_Window* window);
  void HandleEvent(const void* event);

  SDL_Window* window_;
  SDL_Surface* source_ = nullptr;  // the window surface's pixels as SDL sees them
  int scale_;
};

// The key of an SDL scancode (SDL_Scancode); keyCode 0 for keys the terminal does not
// know. One table, to be completed with the rest of the keyboard.
KeyDef KeyForSdlScancode(int scancode);

}  // namespace pxterm
