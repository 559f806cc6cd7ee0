// Driving a window's loop from a test: a list of steps (key presses, waits and
// checks) carried out one after the other from inside the loop, so they also run
// while a modal dialog has the loop, as an operator's keys would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Window.h"

namespace pxterm {

using Step = std::function<void()>;

// Carries out one step per pass of the window's loop once the previous step's
// messages are all handled (each step is given a millisecond of its own, a wait
// step more). When the steps run out, a modal dialog still open is ended with
// kStepsRanOut, so a dialog a test forgot to close cannot hang the test.
class StepSource : public LoopSource {
 public:
  static constexpr int kStepsRanOut = -2;

  StepSource(Window& window, std::vector<Step> steps) : window_(window), steps_(std::move(steps)) {}
  Tick Poll(Tick now) override {
    if (!DeadlineReached(now, due_)) return due_;
    due_ = now + 1;
    if (next_ >= steps_.size()) {
      window_.EndModal(kStepsRanOut);
      return due_ = now + 1000;
    }
    steps_[next_++]();
    if (waitMs_ > 0) due_ = now + waitMs_;
    waitMs_ = 0;
    return due_;
  }
  // Steps not carried out yet.
  std::size_t Left() const { return steps_.size() - next_; }
  // Called by a step: the next step comes this many milliseconds later.
  void WaitAfterThisStep(std::uint32_t ms) { waitMs_ = ms; }

 private:
  Window& window_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  Tick due_ = 0;
  std::uint32_t waitMs_ = 0;
};

// Presses and releases a key by its script name, modifiers held around it.
inline void PressKey(Window& window, const std::string& name, bool shift = false, bool ctrl = false) {
  if (ctrl) window.PostKey(KeyByName("LeftCtrl"), true);
  if (shift) window.PostKey(KeyByName("LeftShift"), true);
  window.PostKey(KeyByName(name), true);
  window.PostKey(KeyByName(name), false);
  if (shift) window.PostKey(KeyByName("LeftShift"), false);
  if (ctrl) window.PostKey(KeyByName("LeftCtrl"), false);
}

// Each character with the key and Shift that make it on a US keyboard.
inline void TypeText(Window& window, const std::string& text) {
  for (char c : text) {
    KeyDef key;
    bool shift = false;
    ASSERT_TRUE(KeyForCharacter(c, &key, &shift)) << c;
    if (shift) window.PostKey(KeyByName("LeftShift"), true);
    window.PostKey(key, true);
    window.PostKey(key, false);
    if (shift) window.PostKey(KeyByName("LeftShift"), false);
  }
}

}  // namespace pxterm
