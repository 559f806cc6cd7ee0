// The mouse selection on the screen (see Selection.h): cells from pixels, the
// rectangles to show inverted, and the text of the cells as the screen shows it.
#include "display/Selection.h"

#include <algorithm>

namespace pxterm {

namespace {

// The line-drawing characters of the DEC special graphics set, 'j' … 'x', as the
// screen draws them, in UTF-8.
constexpr const char* kLineDrawing[] = {
    "\u2518", "\u2510", "\u250C", "\u2514", "\u253C", "\u23BA", "\u23BB", "\u2500",
    "\u23BC", "\u23BD", "\u251C", "\u2524", "\u2534", "\u252C", "\u2502",
};

// What one stored cell shows, in UTF-8: concealed cells, codes the glyph atlases
// have no picture for and the special graphics cells drawn blank show a space.
void AppendShown(std::string& text, const Cell& cell) {
  const std::uint8_t ch = cell.character;
  if (cell.attributes.invisible) {
    text.push_back(' ');
  } else if (IsLineDrawingCell(cell.set, ch)) {
    if (IsBlankLineDrawing(ch)) text.push_back(' ');
    else text += kLineDrawing[ch - 'j'];
  } else {
    text.push_back(ch < 0x20 || ch > 0x7E ? ' ' : static_cast<char>(ch));
  }
}

}  // namespace

ScreenSelection::Cell ScreenSelection::CellAt(int x, int y) const {
  const int width = std::max(display_.cellWidth, 1), height = std::max(display_.cellHeight, 1);
  Cell cell;
  cell.column = std::clamp((x - display_.originX) / width, 0, kScreenColumns - 1);
  cell.row = std::max((y - display_.originY) / height, 0);
  return cell;
}

// The session whose area on the screen holds the row; -1 for the status lines.
int ScreenSelection::SessionAtRow(int row) const {
  const int active = activeSession_.Index();
  for (int k : {active, 1 - active}) {
    if (k != active && !display_.BothSessionsShown()) continue;
    if (row >= display_.areaTop[k] && row < display_.areaTop[k] + display_.areaRows[k]) return k;
  }
  return -1;
}

void ScreenSelection::Press(int x, int y) {
  state_ = State::None;
  const Cell cell = CellAt(x, y);
  const int session = SessionAtRow(cell.row);
  if (session < 0) return;
  session_ = session;
  anchor_ = end_ = cell;
  state_ = State::Pressed;
}

void ScreenSelection::Drag(int x, int y) {
  if (state_ == State::None) return;
  Cell cell = CellAt(x, y);
  const int top = display_.areaTop[session_];
  cell.row = std::clamp(cell.row, top, top + display_.areaRows[session_] - 1);
  // A click that wanders inside its cell selects nothing.
  if (state_ == State::Pressed && cell.row == anchor_.row && cell.column == anchor_.column) return;
  end_ = cell;
  state_ = State::Selected;
}

void ScreenSelection::Ordered(Cell* first, Cell* last) const {
  const bool anchorFirst =
      anchor_.row < end_.row || (anchor_.row == end_.row && anchor_.column <= end_.column);
  *first = anchorFirst ? anchor_ : end_;
  *last = anchorFirst ? end_ : anchor_;
}

int ScreenSelection::Rects(Rect* out) const {
  if (!Selected()) return 0;
  Cell first, last;
  Ordered(&first, &last);
  const int x0 = display_.originX, y0 = display_.originY;
  const int w = display_.cellWidth, h = display_.cellHeight;
  const int right = x0 + kScreenColumns * w;
  if (first.row == last.row) {
    out[0] = Rect{x0 + first.column * w, y0 + first.row * h, x0 + (last.column + 1) * w, y0 + (first.row + 1) * h};
    return 1;
  }
  int count = 0;
  out[count++] = Rect{x0 + first.column * w, y0 + first.row * h, right, y0 + (first.row + 1) * h};
  if (last.row > first.row + 1) out[count++] = Rect{x0, y0 + (first.row + 1) * h, right, y0 + last.row * h};
  out[count++] = Rect{x0, y0 + last.row * h, x0 + (last.column + 1) * w, y0 + (last.row + 1) * h};
  return count;
}

void ScreenSelection::AppendRowText(std::string& text, int row, int firstColumn,
                                    int lastColumn) const {
  const Session& s = sessions_[session_];
  const int pageRow = display_.viewTop[session_] + row - display_.areaTop[session_];
  const std::size_t start = text.size();
  const int page = std::clamp(s.Cursor().page, 0, kPageCount - 1);
  if (pageRow >= 0 && pageRow < std::min(s.Rows(), kPageLines)) {
    const int cols = std::min(s.Cols(), kUsedColumns);
    for (int column = firstColumn; column <= lastColumn && column < cols; ++column) {
      AppendShown(text, s.CellAt(page * kPageLines + pageRow, column));
    }
  }
  while (text.size() > start && text.back() == ' ') text.pop_back();
}

void ScreenSelection::TextInto(std::string& text) const {
  text.clear();
  if (!Selected()) return;
  Cell first, last;
  Ordered(&first, &last);
  for (int row = first.row; row <= last.row; ++row) {
    if (row > first.row) text.push_back('\n');
    AppendRowText(text, row, row == first.row ? first.column : 0,
                  row == last.row ? last.column : kScreenColumns - 1);
  }
}

std::string ScreenSelection::Text() const {
  std::string text;
  TextInto(text);
  return text;
}

void ScreenSelection::NoteShown() { TextInto(shown_); }

bool ScreenSelection::TextChanged() {
  if (!Selected()) return false;
  TextInto(now_);
  return now_ != shown_;
}

}  // namespace pxterm
