// Paste and copy on a desktop: with a pointer present, Shift+Insert pastes the
// clipboard and the middle button the primary selection to the active session's
// host; dragging with the left button selects text, shown inverted on the screen
// only, and copies it on release; when the text under it changes, it goes. Without
// a pointer nothing here acts.
#pragma once

#include "display/Selection.h"
#include "platform/Window.h"

namespace pxterm {

class TerminalApp;

class PasteAndCopy {
 public:
  explicit PasteAndCopy(TerminalApp& app);

  // A key message of the frame: Shift+Insert pastes when a pointer is present, and
  // is then taken (true); any other key press ends a selection shown.
  bool OnKey(const Message& message);
  void OnMouseDown(MouseButton button, int x, int y);
  void OnMouseMove(int x, int y);
  void OnMouseUp(MouseButton button, int x, int y);  // the text is copied where it was last dragged to
  // Takes the selection off the screen (setup covers it, a key was typed).
  void ClearSelection();
  // The host wrote: a selection whose text changed under it is taken away, as
  // xterm does, so that a copy never takes other text than was shown selected.
  void HostWrote();

 private:
  void Paste(Clipboard which);
  void ShowSelection();

  TerminalApp& app_;
  ScreenSelection selection_;
  bool dragging_ = false;
};

}  // namespace pxterm
