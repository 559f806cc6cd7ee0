// The damage list of a surface (see Damage.h).
#include "platform/drawing/Damage.h"

#include <algorithm>

namespace pxterm {

namespace {

// Pixels the union of a and b covers that neither of them does.
std::int64_t WasteOfUnion(const Rect& a, const Rect& b) {
  return AreaOf(UnionOf(a, b)) - AreaOf(a) - AreaOf(b) + AreaOf(IntersectionOf(a, b));
}

}  // namespace

std::int64_t AreaOf(const Rect& rect) {
  if (rect.Empty()) return 0;
  return static_cast<std::int64_t>(rect.x1 - rect.x0) * (rect.y1 - rect.y0);
}

Rect UnionOf(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return Rect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
              std::max(a.y1, b.y1)};
}

Rect IntersectionOf(const Rect& a, const Rect& b) {
  const Rect meet{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                  std::min(a.y1, b.y1)};
  return meet.Empty() ? Rect{} : meet;
}

// Cells painted along a row join into one band, bands of the same width stacked
// row under row into one block, and a rectangle inside another disappears: each
// of these unions wastes nothing. Anything else stays apart until the list is full.
void Damage::Add(const Rect& rect) {
  if (rect.Empty()) return;
  Rect pending = rect;
  for (;;) {
    int join = -1;
    for (int i = 0; i < count_ && join < 0; ++i) {
      if (WasteOfUnion(rects_[i], pending) <= 0) join = i;
    }
    if (join < 0 && count_ == kMaxRects) {
      std::int64_t least = 0;
      for (int i = 0; i < count_; ++i) {
        const std::int64_t waste = WasteOfUnion(rects_[i], pending);
        if (join < 0 || waste < least) {
          join = i;
          least = waste;
        }
      }
    }
    if (join < 0) break;
    pending = UnionOf(rects_[join], pending);
    RemoveAt(join);  // the union may now join another: look again
  }
  rects_[count_++] = pending;
}

Rect Damage::Bounds() const {
  Rect bounds;
  for (int i = 0; i < count_; ++i) bounds = UnionOf(bounds, rects_[i]);
  return bounds;
}

}  // namespace pxterm
