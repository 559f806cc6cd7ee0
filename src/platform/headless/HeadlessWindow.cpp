// The window with no display: presenting keeps a copy of the frame, waiting for
// events is sleeping on the loop's clock (a virtual clock just moves on), ended
// early by input on a watched host line.
#include "platform/headless/HeadlessWindow.h"

#include <csignal>

namespace pxterm {

namespace {

volatile std::sig_atomic_t terminationAsked = 0;

extern "C" void NoteTermination(int) { terminationAsked = 1; }

}  // namespace

// Without SA_RESTART, so that the loop's wait ends at the signal.
void HeadlessWindow::CloseOnTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = NoteTermination;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

HeadlessWindow::HeadlessWindow(Clock& clock, int clientWidth, int clientHeight)
    : Window(clock, clientWidth, clientHeight), presented_(clientWidth, clientHeight) {}

void HeadlessWindow::ShowSurface(const Rect* rects, int count) {
  if (PresentBlack()) {
    presented_.Fill(kBlack);
    return;
  }
  const Surface& surface = WindowSurface();
  for (int i = 0; i < count; ++i) {
    const Rect& r = rects[i];
    CopyRect(presented_, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, surface, r.x0, r.y0);
    for (int k = 0; k < InvertedCount(); ++k) {
      const Rect inverted = IntersectionOf(r, InvertedRects()[k]);
      for (int y = inverted.y0; y < inverted.y1; ++y) {
        Colour* row = presented_.Row(y);
        for (int x = inverted.x0; x < inverted.x1; ++x) row[x] ^= kWhite;
      }
    }
  }
}

std::string HeadlessWindow::ClipboardText(Clipboard which) {
  return which == Clipboard::Primary ? primary_ : clipboard_;
}

void HeadlessWindow::SetClipboardText(Clipboard which, const std::string& text) {
  (which == Clipboard::Primary ? primary_ : clipboard_) = text;
}

void HeadlessWindow::PumpEvents(std::uint32_t timeoutMilliseconds) {
  if (terminationAsked != 0) {
    terminationAsked = 0;
    CloseRequested();
    return;
  }
  if (LoopClock().SleepUntilInput(timeoutMilliseconds, Watch())) InputArrived();
}

}  // namespace pxterm
