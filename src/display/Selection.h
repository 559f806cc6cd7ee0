// Selecting text on the screen with the mouse: from the cell where the button went
// down to the cell under the pointer, in reading order, inside one session's area.
// The selection is a picture-only thing: it gives the rectangles to show inverted
// and the text the cells show, and never touches the sessions' cells or marks. It
// tells when the text under it changed, so that what is copied is what was shown.
#pragma once

#include <string>

#include "display/Display.h"

namespace pxterm {

class ScreenSelection {
 public:
  static constexpr int kMaxRects = 3;  // first line, whole lines between, last line

  ScreenSelection(const Display& display, const Session (&sessions)[2],
                  const ActiveSession& activeSession)
      : display_(display), sessions_(sessions), activeSession_(activeSession) {}

  // The button went down at client pixel (x, y): a selection starts there when it
  // is inside a session's area shown on the screen. Any earlier one ends.
  void Press(int x, int y);
  // The pointer moved to (x, y) with the button held: the selection reaches to the
  // cell there (held to the rows of the session's area).
  void Drag(int x, int y);
  void Clear() { state_ = State::None; }
  // Something is selected (the pointer moved after the press).
  bool Selected() const { return state_ == State::Selected; }

  // The client rectangles of the selected cells; their count.
  int Rects(Rect* out) const;
  // The text the selected cells show, as UTF-8: one line per screen row, each
  // without its trailing blanks, joined by line feeds.
  std::string Text() const;
  // The selection is being shown: what its cells show now is remembered.
  void NoteShown();
  // The text under the selection is no longer what it showed when last shown (the
  // host wrote or scrolled there, the view moved). Allocates nothing once a
  // selection has been compared.
  bool TextChanged();

 private:
  enum class State { None, Pressed, Selected };
  struct Cell {
    int row = 0;  // screen row
    int column = 0;
  };
  Cell CellAt(int x, int y) const;
  int SessionAtRow(int row) const;
  void Ordered(Cell* first, Cell* last) const;
  void AppendRowText(std::string& text, int row, int firstColumn, int lastColumn) const;
  void TextInto(std::string& text) const;

  const Display& display_;
  const Session (&sessions_)[2];
  const ActiveSession& activeSession_;
  State state_ = State::None;
  int session_ = 0;
  Cell anchor_;
  Cell end_;
  std::string shown_;  // the text when last shown
  std::string now_;    // the text now, kept to compare without allocating
};

}  // namespace pxterm
