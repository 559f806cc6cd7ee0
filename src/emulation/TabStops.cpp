// The tab-stop functions of the emulator. The stops live in the session's row of
// the shared tab table ('T' = stop); only the used columns are read or written,
// so stops stored beyond them survive in the tab file.
#include "emulation/Session.h"

#include "setup/TabStopTable.h"

namespace pxterm {

// HT once, CHT n times; each step that finds no stop ends in the last column,
// after which further steps change nothing.
void Session::HorizontalTab(int n) {
  const int steps = Clamp(n, 1, cols);
  for (int i = 0; i < steps && cursorCol < cols - 1; ++i) {
    int column = cursorCol + 1;
    while (column < cols - 1 && tabStops[column] != kTabStop) ++column;
    cursorCol = column;
  }
}

void Session::BackwardTab(int n) {
  const int steps = Clamp(n, 1, cols);
  for (int i = 0; i < steps && cursorCol > 0; ++i) {
    int column = cursorCol - 1;
    while (column > 0 && tabStops[column] != kTabStop) --column;
    cursorCol = column;
  }
}

void Session::SetTabStop() { tabStops[cursorCol] = kTabStop; }

void Session::TabControl(int n) {
  switch (n) {
    case 0: tabStops[cursorCol] = kTabStop; break;
    case 2: tabStops[cursorCol] = ' '; break;
    case 4:
    case 5:
      for (int column = 0; column < cols; ++column) tabStops[column] = ' ';
      break;
    default: break;
  }
}

void Session::ClearTabs(int n) {
  if (n == 0) {
    tabStops[cursorCol] = ' ';
  } else if (n == 3) {
    for (int column = 0; column < cols; ++column) tabStops[column] = ' ';
  }
}

void Session::SetTabsEvery8() {
  for (int column = 0; column < cols; ++column)
    tabStops[column] = (column > 0 && column % 8 == 0) ? kTabStop : ' ';
}

}  // namespace pxterm
