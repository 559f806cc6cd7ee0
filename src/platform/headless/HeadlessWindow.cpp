// The window with no display: presenting keeps a copy of the frame, waiting for
// events is sleeping on the loop's clock (a virtual clock just moves on).
#include "platform/headless/HeadlessWindow.h"

namespace pxterm {

HeadlessWindow::HeadlessWindow(Clock& clock, int clientWidth, int clientHeight)
    : Window(clock, clientWidth, clientHeight), presented_(clientWidth, clientHeight) {}

void HeadlessWindow::ShowSurface() {
  const Surface& surface = WindowSurface();
  if (PresentBlack()) {
    presented_.Fill(kBlack);
  } else {
    CopyRect(presented_, 0, 0, surface.Width(), surface.Height(), surface, 0, 0);
  }
}

void HeadlessWindow::PumpEvents(std::uint32_t timeoutMilliseconds) {
  if (timeoutMilliseconds > 0) LoopClock().Sleep(timeoutMilliseconds);
}

}  // namespace pxterm
