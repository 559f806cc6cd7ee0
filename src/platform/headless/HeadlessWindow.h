// The window with no display: the same surface, timers and messages as the shown
// window, driven by the real clock or by a virtual one. Tests use it to run the
// loop for a given stretch of virtual time, deterministically.
#pragma once

#include "platform/Window.h"

namespace pxterm {

class HeadlessWindow : public Window {
 public:
  HeadlessWindow(Clock& clock, int clientWidth, int clientHeight);

  // The copy of the window surface as last presented (black while the backlight
  // is off).
  const Surface& PresentedFrame() const { return presented_; }
  // A close request, as a window manager's close button would make.
  void RequestClose() { CloseRequested(); }

 protected:
  void PumpEvents(std::uint32_t timeoutMilliseconds) override;
  void ShowSurface() override;

 private:
  Surface presented_;
};

}  // namespace pxterm
