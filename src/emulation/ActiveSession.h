// Which of the two sessions owns the keyboard and, unless both are shown, the
// screen. The terminal keeps one; the ports, the display, key translation and
// setup read it through a reference, and the index is always 0 or 1.
#pragma once

namespace pxterm {

class ActiveSession {
 public:
  int Index() const { return index_; }
  void Set(int index) { index_ = index == 1 ? 1 : 0; }
  void Toggle() { index_ = 1 - index_; }

 private:
  int index_ = 0;
};

}  // namespace pxterm
