// Paste and copy on a desktop: with a pointer present, Shift+Insert pastes the
// clipboard and the middle button the primary selection to the active session's
// host; dragging with the left button selects text, shown inverted on the screen
// only, and copies it on release; when the text under it changes, it goes. Without
// a pointer nothing here acts.
#pragma once

#include "display/Display.h"
#include "display/Selection.h"
#include "emulation/ActiveSession.h"
#include "emulation/Session.h"
#include "hardware/BoardIo.h"
#include "keyboard/Paste.h"
#include "platform/Window.h"

namespace pxterm {

class PasteAndCopy {
 public:
  PasteAndCopy(Window& window, Display& display, Session (&sessions)[2],
               const ActiveSession& activeSession, PasteQueue& paste, BoardIo& board);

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

  Window& window_;
  PasteQueue& paste_;
  BoardIo& board_;
  ScreenSelection selection_;
  bool dragging_ = false;
};

}  // namespace pxterm
