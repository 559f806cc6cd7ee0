// Paste and copy on a desktop (see PasteAndCopy.h): the clipboard through the
// window, the text through the paste queue, the selection on the presented picture.
#include "app/PasteAndCopy.h"

#include <cstdio>

#include "app/TerminalApp.h"

namespace pxterm {

PasteAndCopy::PasteAndCopy(TerminalApp& app)
    : app_(app), selection_(app.display, app.sessions, app.activeSession) {}

bool PasteAndCopy::OnKey(const Message& message) {
  if (message.type != MessageType::KeyDown) return false;
  ClearSelection();
  if (message.param != kVkInsert || !app_.window.ShiftPressed() || !app_.window.PointerPresent()) {
    return false;
  }
  Paste(Clipboard::Clipboard);
  return true;
}

void PasteAndCopy::Paste(Clipboard which) {
  const std::string text = app_.window.ClipboardText(which);
  if (text.empty()) return;
  if (!app_.paste.Paste(text)) {
    std::fprintf(stderr, "pxterm: nothing pasted: %zu bytes are more than a paste may hold (%zu)\n",
                 text.size(), kLongestPaste);
  }
}

void PasteAndCopy::OnMouseDown(MouseButton button, int x, int y) {
  app_.board.BacklightOn();
  if (button == MouseButton::Middle) {
    Paste(Clipboard::Primary);
  } else if (button == MouseButton::Left) {
    selection_.Press(x, y);
    dragging_ = true;
    ShowSelection();
  }
}

void PasteAndCopy::OnMouseMove(int x, int y) {
  if (!dragging_) return;
  HostWrote();
  if (!dragging_) return;
  selection_.Drag(x, y);
  ShowSelection();
}

// The desktop's two places get the text: the clipboard, and the primary selection
// that a middle button pastes.
void PasteAndCopy::OnMouseUp(MouseButton button, int, int) {
  if (button != MouseButton::Left || !dragging_) return;
  HostWrote();  // the text may have changed since the last move and tick
  if (!dragging_) return;
  dragging_ = false;
  const std::string text = selection_.Text();
  if (text.empty()) return;
  app_.window.SetClipboardText(Clipboard::Clipboard, text);
  app_.window.SetClipboardText(Clipboard::Primary, text);
}

void PasteAndCopy::ClearSelection() {
  if (!selection_.Selected() && app_.window.InvertedCount() == 0) return;
  selection_.Clear();
  dragging_ = false;
  ShowSelection();
}

void PasteAndCopy::HostWrote() {
  if (selection_.TextChanged()) ClearSelection();
}

void PasteAndCopy::ShowSelection() {
  selection_.NoteShown();
  Rect rects[ScreenSelection::kMaxRects];
  const int count = selection_.Rects(rects);
  app_.window.SetInverted(rects, count);
  app_.window.Present();
}

}  // namespace pxterm
