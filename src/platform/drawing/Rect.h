// A pixel rectangle, the unit every drawing operation, damage note and present
// works in.
#pragma once

namespace pxterm {

// Left and top inclusive, right and bottom exclusive.
struct Rect {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

}  // namespace pxterm
