// The tab-stop functions of the emulator. The stops live in the session's row of
// the shared tab table ('T' = stop); only the used columns are read or written,
// so stops stored beyond them survive in the tab file.
#include "emulation/Session.h"

#include "setup/TabStopTable.h"

namespace pxterm {

// HT once, CHT n times; each step that finds no stop ends in the last column,
// after which further steps change nothing.
void Session::HorizontalTab(int n) {
  const int steps = Clamp(n, 1, cols_);
  for (int i = 0; i < steps && cursor_.col < cols_ - 1; ++i) {
    int column = cursor_.col + 1;
    while (column < cols_ - 1 && tabStops_[column] != kTabStop) ++column;
    cursor_.col = column;
  }
}

void Session::BackwardTab(int n) {
  const int steps = Clamp(n, 1, cols_);
  for (int i = 0; i < steps && cursor_.col > 0; ++i) {
    int column = cursor_.col - 1;
    while (column > 0 && tabStops_[column] != kTabStop) --column;
    cursor_.col = column;
  }
}

void Session::SetTabStop() { tabStops_[cursor_.col] = kTabStop; }

void Session::TabControl(int n) {
  switch (n) {
    case 0: tabStops_[cursor_.col] = kTabStop; break;
    case 2: tabStops_[cursor_.col] = ' '; break;
    case 4:
    case 5:
      for (int column = 0; column < cols_; ++column) tabStops_[column] = ' ';
      break;
    default: break;
  }
}

void Session::ClearTabs(int n) {
  if (n == 0) {
    tabStops_[cursor_.col] = ' ';
  } else if (n == 3) {
    for (int column = 0; column < cols_; ++column) tabStops_[column] = ' ';
  }
}

void Session::SetTabsEvery8() {
  for (int column = 0; column < cols_; ++column)
    tabStops_[column] = (column > 0 && column % 8 == 0) ? kTabStop : ' ';
}

}  // namespace pxterm
