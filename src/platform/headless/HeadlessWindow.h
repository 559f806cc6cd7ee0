// The window with no display: the same surface, timers and messages as the shown
// window, driven by the real clock or by a virtual one. Tests use it to run the
// loop for a given stretch of virtual time, deterministically.
#pragma once

#include "platform/Window.h"

namespace pxterm {

class HeadlessWindow : public Window {
 public:
  HeadlessWindow(Clock& clock, int clientWidth, int clientHeight);

  // Keeps a copy of the window surface as shown (black while the backlight is off).
  void Present() override;
  const Surface& PresentedFrame() const { return presented_; }
  int PresentCount() const { return presentCount_; }
  // A close request, as a window manager's close button would make.
  void RequestClose() { CloseRequested(); }

 protected:
  void PumpEvents(std::uint32_t timeoutMilliseconds) override;

 private:
  Surface presented_;
  int presentCount_ = 0;
};

}  // namespace pxterm
