// Cell geometry from the client area and the display-line parameter, and the rows
// each session's area, indicator line and host-writable line take on the grid,
// for one session on screen and for both side by side.
#include "display/Display.h"

namespace pxterm {

namespace {

// Split-screen rows, by grid height, for the active session 1 and 2:
// session 1 rows, session 2 top, session 2 rows.
struct SplitLayout {
  int lines;
  int firstRows;
  int secondTop;
  int secondRows;
};
constexpr SplitLayout kSplitSession1Active[] = {{44, 24, 27, 17}, {49, 24, 27, 22}};
constexpr SplitLayout kSplitSession2Active[] = {{44, 17, 19, 24}, {49, 22, 24, 24}};

}  // namespace

Display::Display(Surface& windowSurface, Session (&sessions)[2], ParameterSet& parameters,
                 const ActiveSession& activeSession, Clock& clock, const StatusInputs& status)
    : window(windowSurface),
      sessions_{&sessions[0], &sessions[1]},
      parameters_(parameters),
      activeSession_(activeSession),
      clock_(clock),
      status_(status) {
  SetClientArea(0, 0, windowSurface.Width(), windowSurface.Height());
}

void Display::SetClientArea(int left, int top, int width, int height) {
  originX = left;
  originY = top;
  clientWidth = width < 0 ? 0 : width;
  clientHeight = height < 0 ? 0 : height;
  clientBottom = top + clientHeight;
  baseCellWidth = clientWidth / kScreenColumns;
  baseCellHeight = clientHeight / kBaseLines;
  cellWidth = baseCellWidth;
  cellHeight = baseCellHeight;
}

void Display::ComputeDisplayGeometry() {
  const int lines = ParameterValue(0, Param::DisplayLines);
  displayLines = lines == 1 ? 49 : (lines == 2 ? 44 : kBaseLines);
  fontClass = displayLines == 49 ? 2 : (displayLines == 44 ? 1 : 0);
  cellWidth = baseCellWidth;
  cellHeight = fontClass == 0 ? baseCellHeight : clientHeight / displayLines;
  FitStatusFont();
}

bool Display::BothSessionsShown() const {
  return ParameterValue(0, Param::BothSessionsShown) == 1 && displayLines != kBaseLines;
}

char Display::AtlasLetter() const { return static_cast<char>('A' + fontClass); }

void Display::LayoutSessionAreas() {
  const int lines = displayLines;
  areaTop[0] = 1;
  if (!BothSessionsShown()) {
    for (int k = 0; k < 2; ++k) {
      areaTop[k] = 1;
      areaRows[k] = lines - 2;
      areaLast[k] = lines - 2;
    }
  } else {
    const SplitLayout* table = ActiveIndex() == 0 ? kSplitSession1Active : kSplitSession2Active;
    const SplitLayout& layout = lines == 44 ? table[0] : table[1];
    areaRows[0] = layout.firstRows;
    areaLast[0] = layout.firstRows;
    areaTop[1] = layout.secondTop;
    areaRows[1] = layout.secondRows;
    areaLast[1] = layout.secondTop + layout.secondRows - 1;
  }
  // A taller area (leaving split screen) may leave the view past the page end.
  for (int k = 0; k < 2; ++k) ClampViewTop(*sessions_[k], k);
}

bool Display::OnPanel(int sessionIndex) const {
  return sessionIndex == ActiveIndex() || BothSessionsShown();
}

void Display::ClampViewTop(Session& s, int sessionIndex) {
  int rows = s.Rows() < 1 ? 1 : (s.Rows() > kPageLines ? kPageLines : s.Rows());
  int highest = rows - areaRows[sessionIndex];
  if (highest < 0) highest = 0;
  const int before = viewTop[sessionIndex];
  if (viewTop[sessionIndex] > highest) viewTop[sessionIndex] = highest;
  if (viewTop[sessionIndex] < 0) viewTop[sessionIndex] = 0;
  if (viewTop[sessionIndex] != before) s.redrawAll = 1;
}

// Ctrl+Down and Ctrl+Up: the view one row down or up over a page taller than the
// area, brought back inside the page first in case the area grew since.
void Display::MoveView(int sessionIndex, int delta) {
  const int k = sessionIndex & 1;
  Session& s = *sessions_[k];
  const int rows = areaRows[k];
  const int highest = s.Rows() - rows > 0 ? s.Rows() - rows : 0;
  viewTop[k] = Clamp(viewTop[k], 0, highest);
  if (delta > 0 && viewTop[k] + rows < s.Rows()) {
    ++viewTop[k];
    s.redrawAll = 1;
  } else if (delta < 0 && viewTop[k] > 0) {
    --viewTop[k];
    s.redrawAll = 1;
  }
}

}  // namespace pxterm
