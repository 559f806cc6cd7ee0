// Paste and copy on a desktop (see PasteAndCopy.h): the clipboard through the
// window, the text through the paste queue, the selection on the presented picture.
#include "app/PasteAndCopy.h"

#include <cstdio>

namespace pxterm {

PasteAndCopy::PasteAndCopy(Window& window, Display& display, Session (&sessions)[2],
                           const ActiveSession& activeSession, PasteQueue& paste, BoardIo& board)
    : window_(window), paste_(paste), board_(board), selection_(display, sessions, activeSession) {}

bool PasteAndCopy::OnKey(const Message& message) {
  if (message.type != MessageType::KeyDown) return false;
  ClearSelection();
  if (message.param != kVkInsert || !window_.ShiftPressed() || !window_.PointerPresent()) {
    return false;
  }
  Paste(Clipboard::Clipboard);
  return true;
}

void PasteAndCopy::Paste(Clipboard which) {
  const std::string text = window_.ClipboardText(which);
  if (text.empty()) return;
  if (!paste_.Paste(text)) {
    std::fprintf(stderr, "pxterm: nothing pasted: %zu bytes are more than a paste may hold (%zu)\n",
                 text.size(), kLongestPaste);
  }
}

void PasteAndCopy::OnMouseDown(MouseButton button, int x, int y) {
  board_.BacklightOn();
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
  window_.SetClipboardText(Clipboard::Clipboard, text);
  window_.SetClipboardText(Clipboard::Primary, text);
}

void PasteAndCopy::ClearSelection() {
  if (!selection_.Selected() && window_.InvertedCount() == 0) return;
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
  window_.SetInverted(rects, count);
  window_.Present();
}

}  // namespace pxterm
