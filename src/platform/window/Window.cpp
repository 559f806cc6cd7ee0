// The message loop shared by every window backend: input, posted character
// messages, paint requests and window timers dispatched one at a time on the one
// thread, in the window system's order, with the modal dialog loop nested inside.
#include "platform/Window.h"

#include <algorithm>

namespace pxterm {

namespace {

// Feeds one thread's handlers from queues: backends and callers add keys, mouse events, posted
// characters and timers, and each LoopPass takes out at most one message, which Dispatch hands to
// a handler. Handlers form a stack with the frame at level 0 and each modal dialog above it;
// RunModal runs the same loop nested inside the handler that called it. Timers and posted messages
// carry the level they belong to, so they are dropped when that dialog ends. Open must come before
// the loop, since nothing is dispatched while the stack is empty.
constexpr std::uint32_t kIdleWaitMilliseconds = 1000;

// Signed milliseconds from a to b, right across the wrap of the tick count.
std::int32_t TicksUntil(Tick from, Tick to) { return static_cast<std::int32_t>(to - from); }

}  // namespace

// Packs a key's history into one word. Code 0x127 puts 0x27 in the scan code field and sets the
// extended flag for its 0x100.
std::uint32_t MakeKeyData(int keyCode, bool previousDown, bool released) {
  std::uint32_t data = 1;  // repeat count
  data |= static_cast<std::uint32_t>(keyCode & 0xFF) << kKeyDataScanCodeShift;
  if (keyCode & 0x100) data |= kKeyDataExtended;
  if (previousDown) data |= kKeyDataPrevious;
  if (released) data |= kKeyDataReleased;
  return data;
}

Window::Window(Clock& clock, int clientWidth, int clientHeight)
    : clock_(clock), surface_(clientWidth, clientHeight) {
  surface_.TrackDamage();
}

void Window::SetBacklight(bool on) {
  if (on == backlightOn_) return;
  backlightOn_ = on;
  Present();
}

// While the screen is dark the changes only gather: the screen is made black
// once, and shown whole again when the light comes back.
void Window::Present() {
  // Only calls that reach ShowSurface are counted; a present with no damage, or a second black
  // one, costs nothing.
  const Rect whole{0, 0, ClientWidth(), ClientHeight()};
  if (PresentBlack()) {
    if (shownBlack_) return;
    shownBlack_ = true;
    ++presentCount_;
    ShowSurface(&whole, 1);
    return;
  }
  if (shownBlack_) {
    shownBlack_ = false;
    ShowAllAtNextPresent();
  }
  const Damage& damage = surface_.Damaged();
  if (damage.Empty()) return;
  ++presentCount_;
  ShowSurface(damage.Rects(), damage.Count());
  // Cleared only once ShowSurface has had the rectangles. The black path above returns without
  // clearing.
  surface_.ClearDamage();
}

void Window::SetInverted(const Rect* rects, int count) {
  // The old rectangles are noted before they are overwritten, so that areas no longer inverted are
  // shown again too.
  for (int i = 0; i < invertedCount_; ++i) surface_.NoteChanged(inverted_[i]);
  invertedCount_ = 0;
  // Rectangles outside the client area take no slot; those left over once kMaxInverted are stored
  // are ignored.
  for (int i = 0; i < count && invertedCount_ < kMaxInverted; ++i) {
    const Rect shown = IntersectionOf(rects[i], Rect{0, 0, ClientWidth(), ClientHeight()});
    if (shown.Empty()) continue;
    inverted_[invertedCount_++] = shown;
    surface_.NoteChanged(shown);
  }
}

void Window::Open(WindowHandler& frame) {
  handlers_.assign(1, &frame);
  Dispatch(0, Message{MessageType::Create, 0, 0});
  // The first paint is sent directly, so one requested during Create is dropped rather than done
  // twice. A request made during the paint itself stays pending.
  paintPending_ = false;
  Dispatch(0, Message{MessageType::Paint, 0, 0});
}

int Window::Run() {
  while (!quit_) LoopPass(kIdleWaitMilliseconds);
  return exitCode_;
}

bool Window::RunFor(std::uint32_t milliseconds) {
  const Tick end = clock_.Now() + milliseconds;
  while (!quit_) {
    // The deadline is looked at only after a pass that dispatched nothing, so messages already
    // waiting are handled even when milliseconds is 0.
    if (LoopPass(0)) continue;  // dispatched something: look again without waiting
    const std::int32_t left = TicksUntil(clock_.Now(), end);
    if (left <= 0) break;
    if (LoopPass(static_cast<std::uint32_t>(left))) continue;
  }
  return !quit_;
}

void Window::Quit(int exitCode) {
  // The first exit code wins; later calls change nothing.
  if (quit_) return;
  quit_ = true;
  exitCode_ = exitCode;
}

int Window::RunModal(WindowHandler& dialog) {
  if (handlers_.empty() || quit_) return kModalEndedByQuit;
  // The outer dialog's result is kept on this call's stack, because a nested dialog uses the same
  // two fields. Clearing modalEnded_ before Create lets the dialog end itself there, before any
  // loop pass.
  const bool outerEnded = modalEnded_;
  const int outerCode = modalCode_;
  modalEnded_ = false;
  handlers_.push_back(&dialog);
  // The dialog is pushed before Create, so timers it starts there get its own level. With only the
  // frame open, level is 1.
  const std::size_t level = handlers_.size() - 1;
  Dispatch(level, Message{MessageType::Create, 0, 0});
  paintPending_ = true;
  while (!modalEnded_ && !quit_) LoopPass(kIdleWaitMilliseconds);
  const int code = quit_ ? kModalEndedByQuit : modalCode_;
  // Timers and posted messages go before the level is given up; otherwise the next dialog opened
  // at the same level would receive them.
  RemoveTimersAbove(level - 1);
  posted_.erase(std::remove_if(posted_.begin(), posted_.end(),
                               [level](const Posted& p) { return p.level >= level; }),
                posted_.end());
  handlers_.pop_back();
  modalEnded_ = outerEnded;
  modalCode_ = outerCode;
  paintPending_ = true;  // the frame under the dialog is uncovered
  return code;
}

void Window::EndModal(int code) {
  // With the frame alone there is no dialog to end. Otherwise only the flag is set, and RunModal
  // returns after the current handler does.
  if (handlers_.size() < 2) return;
  modalEnded_ = true;
  modalCode_ = code;
}

void Window::StartTimer(int id, std::uint32_t periodMilliseconds) {
  // A timer belongs to the topmost handler at the time of the call, so a dialog and the frame may
  // use the same id.
  const std::size_t level = handlers_.empty() ? 0 : handlers_.size() - 1;
  // A period of 0 becomes 1, since the due time must move forward each time the timer fires.
  const std::uint32_t period = std::max<std::uint32_t>(periodMilliseconds, 1);
  const Tick due = clock_.Now() + period;
  for (Timer& timer : timers_) {
    if (timer.level == level && timer.id == id) {
      timer.period = period;
      timer.due = due;
      // A restarted timer goes behind others due at the same tick.
      timer.order = timerOrder_++;
      return;
    }
  }
  timers_.push_back(Timer{level, id, period, due, timerOrder_++});
}

void Window::StopTimer(int id) {
  const std::size_t level = handlers_.empty() ? 0 : handlers_.size() - 1;
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [&](const Timer& t) { return t.level == level && t.id == id; }),
                timers_.end());
}

void Window::RemoveTimersAbove(std::size_t level) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [level](const Timer& t) { return t.level > level; }),
                timers_.end());
}

void Window::WatchInput(const int* fds, int count) {
  if (count <= 0) {
    inputReady_ = false;
    // WatchChanged is called only when something was being watched, so repeated clearing is cheap.
    if (!watch_.Armed()) return;
    watch_.Clear();
    WatchChanged();
    return;
  }
  const bool wasArmed = watch_.Armed();
  if (watch_.Set(fds, count) || !wasArmed) WatchChanged();
}

void Window::PostKey(const KeyDef& key, bool down, bool keyboardRepeat) {
  // The code later indexes keyDown_, and 0 marks mouse input in the shared queue, so only 1 to
  // 0x1FF may enter.
  if (key.keyCode <= 0 || key.keyCode >= 0x200) return;
  input_.push_back(Input{key, down, keyboardRepeat});
}

void Window::PostMouse(MouseButton button, bool down, int x, int y) {
  pointerPresent_ = true;
  Input input;
  input.down = down;
  input.button = button;
  // The inner max keeps the upper bound from falling below 0 in an empty client area, which
  // std::clamp does not allow.
  input.x = std::clamp(x, 0, std::max(ClientWidth() - 1, 0));
  input.y = std::clamp(y, 0, std::max(ClientHeight() - 1, 0));
  input_.push_back(input);
}

void Window::SynthesizeKey(int virtualKey, int scanCode, bool extended, bool down) {
  // Folds the extended flag into the code: scan code 0x1D with extended becomes 0x11D.
  PostKey(KeyDef{virtualKey, (scanCode & 0xFF) | (extended ? 0x100 : 0)}, down, false);
}

// One pass of the loop: poll the source and the system, dispatch one message, or
// wait (at most maxWait) for the next event. True when a message was dispatched.
bool Window::LoopPass(std::uint32_t maxWait) {
  Tick now = clock_.Now();
  std::uint32_t wait = maxWait;
  if (source_ != nullptr) {
    // A source time already past gives a wait of 0, not a huge unsigned number.
    const std::int32_t untilSource = TicksUntil(now, source_->Poll(now));
    wait = std::min<std::uint32_t>(wait, untilSource > 0 ? untilSource : 0);
  }
  // Asking the system for events costs system calls; within the same millisecond
  // as the last time it would find nothing new.
  if (!pumped_ || now != lastPump_) PumpEvents(0);
  pumped_ = true;
  lastPump_ = now;
  if (DispatchOne()) return true;
  // Polling or pumping may have ended the loop; waiting now would delay the return by up to
  // maxWait.
  if (quit_ || modalEnded_) return false;
  // The clock is read again because polling and pumping took time that the timers must not wait
  // for twice.
  now = clock_.Now();
  wait = MillisecondsToNextEvent(now, wait);
  if (wait > 0) {
    PumpEvents(wait);
    lastPump_ = clock_.Now();
  }
  return false;
}

std::uint32_t Window::MillisecondsToNextEvent(Tick now, std::uint32_t limit) const {
  std::uint32_t wait = limit;
  for (const Timer& timer : timers_) {
    // Timers of handlers beneath a dialog count as well, as they keep firing. With a limit of 1000
    // and a timer due in 40 ms the result is 40; an overdue one gives 0.
    if (timer.level >= handlers_.size()) continue;
    const std::int32_t left = TicksUntil(now, timer.due);
    wait = std::min<std::uint32_t>(wait, left > 0 ? left : 0);
  }
  return wait;
}

bool Window::DispatchOne() {
  if (handlers_.empty()) return false;
  // Close goes to the frame even while a dialog is open.
  if (closePending_) {
    closePending_ = false;
    Dispatch(0, Message{MessageType::Close, 0, 0});
    return true;
  }
  if (!posted_.empty()) {
    // Copied and removed before dispatch, because the handler may post more or run a nested loop
    // on this same queue. Posted messages come before input, so a key's character arrives before
    // the next key.
    const Posted posted = posted_.front();
    posted_.pop_front();
    if (posted.level < handlers_.size()) Dispatch(posted.level, posted.message);
    return true;
  }
  if (!input_.empty()) {
    const Input input = input_.front();
    input_.pop_front();
    if (input.key.keyCode == 0) {
      DispatchMouse(input);
    } else {
      DispatchKey(input);
    }
    return true;
  }
  if (paintPending_) {
    // Cleared first, so that a repaint requested by the paint handler is not lost.
    paintPending_ = false;
    Dispatch(handlers_.size() - 1, Message{MessageType::Paint, 0, 0});
    return true;
  }
  // While a dialog is open the flag stays set, and the frame hears of the input after it closes.
  if (inputReady_ && handlers_.size() == 1) {
    inputReady_ = false;
    Dispatch(0, Message{MessageType::InputReady, 0, 0});
    return true;
  }
  // Timers come last: they fire only when nothing else is waiting.
  return DispatchDueTimer(clock_.Now());
}

bool Window::DispatchDueTimer(Tick now) {
  const Timer* next = nullptr;
  for (const Timer& timer : timers_) {
    if (timer.level >= handlers_.size() || TicksUntil(now, timer.due) > 0) continue;
    // The earliest due time wins, compared across the tick wrap; equal times go by starting order.
    if (next == nullptr || TicksUntil(timer.due, next->due) > 0 ||
        (timer.due == next->due && timer.order < next->order)) {
      next = &timer;
    }
  }
  if (next == nullptr) return false;
  Timer& timer = *const_cast<Timer*>(next);
  // Re-armed before the handler runs, so the handler may stop or restart it; a
  // late timer fires once and keeps its period from now.
  timer.due += timer.period;
  // With period 100 and due 1000, firing at 1030 makes the next due 1100; firing at 1250 finds
  // 1100 already past and sets 1350.
  if (TicksUntil(now, timer.due) <= 0) timer.due = now + timer.period;
  // Copied out because the handler may add or remove timers, which can move or erase the entry
  // behind the reference.
  const std::size_t level = timer.level;
  const int id = timer.id;
  Dispatch(level, Message{MessageType::Timer, static_cast<std::uint32_t>(id), 0});
  return true;
}

void Window::UpdateKeyState(const Input& input) {
  const int code = input.key.keyCode;
  const bool wasDown = keyDown_[code];
  keyDown_[code] = input.down;
  if (code == KeyCode::LeftShift) leftShift_ = input.down;
  if (code == KeyCode::RightShift) rightShift_ = input.down;
  if (code == KeyCode::LeftCtrl) leftCtrl_ = input.down;
  if (code == KeyCode::RightCtrl) rightCtrl_ = input.down;
  // Locks flip only when the key goes from up to down, so auto-repeat of a held key does not
  // toggle them.
  if (input.down && !wasDown) {
    if (input.key.virtualKey == kVkCapital) capsLock_ = !capsLock_;
    if (input.key.virtualKey == kVkNumLock) numLock_ = !numLock_;
  }
}

void Window::DispatchKey(const Input& input) {
  // Must be read before UpdateKeyState overwrites it.
  const bool wasDown = keyDown_[input.key.keyCode];
  UpdateKeyState(input);
  const std::size_t level = handlers_.size() - 1;
  const bool previous = input.down ? (wasDown || input.repeat) : true;
  const std::uint32_t keyData = MakeKeyData(input.key.keyCode, previous, !input.down);
  const Message message{input.down ? MessageType::KeyDown : MessageType::KeyUp,
                        static_cast<std::uint32_t>(input.key.virtualKey), keyData};
  // A key taken here produces neither a character nor a key message, though its state has been
  // recorded.
  if (handlers_[level]->PreTranslate(message)) return;
  if (input.down) {
    const int ch = CharacterForKey(input.key, ShiftPressed(), CtrlPressed(), capsLock_, numLock_);
    // 0 is a real character (Ctrl+Shift+2), so only negative values mean none.
    if (ch >= 0) {
      // Queued before the key message is dispatched, yet normally delivered after it. If the key
      // opens a dialog, the stored level still sends the character to the handler that got the
      // key.
      posted_.push_back(Posted{level, Message{MessageType::Char, static_cast<std::uint32_t>(ch), keyData}});
    }
  }
  Dispatch(level, message);
}

void Window::DispatchMouse(const Input& input) {
  Message message;
  message.type = input.button == MouseButton::None
                     ? MessageType::MouseMove
                     : (input.down ? MessageType::MouseDown : MessageType::MouseUp);
  message.param = static_cast<std::uint32_t>(input.button);
  message.x = input.x;
  message.y = input.y;
  Dispatch(handlers_.size() - 1, message);
}

void Window::Dispatch(std::size_t level, const Message& message) {
  WindowHandler& handler = *handlers_[level];
  // WindowProc sees every message first; returning true keeps it from the specific handler below.
  if (handler.WindowProc(message)) return;
  switch (message.type) {
    case MessageType::Create: handler.OnCreate(); break;
    case MessageType::Paint: handler.OnPaint(); break;
    case MessageType::Timer: handler.OnTimer(static_cast<int>(message.param)); break;
    case MessageType::KeyDown: handler.OnKeyDown(static_cast<int>(message.param), message.keyData); break;
    case MessageType::KeyUp: handler.OnKeyUp(static_cast<int>(message.param), message.keyData); break;
    case MessageType::Char: handler.OnChar(static_cast<int>(message.param), message.keyData); break;
    case MessageType::Close: handler.OnClose(); break;
    case MessageType::MouseDown: handler.OnMouseDown(static_cast<MouseButton>(message.param), message.x, message.y); break;
    case MessageType::MouseUp: handler.OnMouseUp(static_cast<MouseButton>(message.param), message.x, message.y); break;
    case MessageType::MouseMove: handler.OnMouseMove(message.x, message.y); break;
    case MessageType::InputReady: handler.OnInputReady(); break;
  }
}

}  // namespace pxterm
