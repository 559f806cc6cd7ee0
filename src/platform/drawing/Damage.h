// The parts of a surface whose pixels changed since they were last shown: a short,
// fixed list of rectangles, so that presenting copies only what changed and noting a
// change never allocates. Rectangles merge when their union wastes nothing; when
// the list is full the new one joins the rectangle it wastes least with.
#pragma once

#include <cstdint>

#include "platform/drawing/Rect.h"

namespace pxterm {

class Damage {
 public:
  static constexpr int kMaxRects = 16;

  // Notes that the pixels of rect changed; an empty rectangle is nothing.
  void Add(const Rect& rect);
  void Clear() { count_ = 0; }
  bool Empty() const { return count_ == 0; }
  int Count() const { return count_; }
  const Rect* Rects() const { return rects_; }
  // The smallest rectangle holding every damaged one (empty when nothing is).
  Rect Bounds() const;

 private:
  void RemoveAt(int index) { rects_[index] = rects_[--count_]; }

  Rect rects_[kMaxRects];
  int count_ = 0;
};

// The smallest rectangle holding both (an empty one holds nothing).
Rect UnionOf(const Rect& a, const Rect& b);
// The part both hold; empty when they do not meet.
Rect IntersectionOf(const Rect& a, const Rect& b);
std::int64_t AreaOf(const Rect& rect);

}  // namespace pxterm
