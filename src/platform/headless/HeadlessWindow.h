// The window with no display: the same surface, timers and messages as the shown
// window, driven by the real clock or by a virtual one. Tests use it to run the
// loop for a given stretch of virtual time, deterministically.
#pragma once

#include <string>

#include "platform/Window.h"

namespace pxterm {

class HeadlessWindow : public Window {
 public:
  HeadlessWindow(Clock& clock, int clientWidth, int clientHeight);

  // The copy of the window surface as last presented (black while the backlight
  // is off), inverted rectangles included.
  const Surface& PresentedFrame() const { return presented_; }
  // A close request, as a window manager's close button would make.
  void RequestClose() { CloseRequested(); }
  // From now on SIGTERM, SIGINT and SIGHUP make a close request, as they end a
  // shown window: a terminal run without a display that is stopped (by systemctl,
  // Ctrl+C, a closed session) leaves as the exit code does, its logs written out.
  static void CloseOnTerminationSignals();

  // The clipboard and primary selection are kept here, as a desktop keeps them.
  std::string ClipboardText(Clipboard which) override;
  void SetClipboardText(Clipboard which, const std::string& text) override;

 protected:
  void PumpEvents(std::uint32_t timeoutMilliseconds) override;
  void ShowSurface(const Rect* rects, int count) override;

 private:
  Surface presented_;
  std::string clipboard_;
  std::string primary_;
};

}  // namespace pxterm
