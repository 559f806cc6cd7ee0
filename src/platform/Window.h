// The terminal's window, independent of how it is shown: a client-sized surface the
// program draws on, window timers, key and paint messages delivered to a handler in
// the order the panel's window system delivers them, a modal dialog loop, and the
// keyboard's key state. The SDL backend shows it; the headless backend does not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/InputWatch.h"
#include "platform/KeyCodes.h"
#include "platform/drawing/Surface.h"

namespace pxterm {

enum class MessageType {
  Create, Paint, Timer, KeyDown, KeyUp, Char, Close, MouseDown, MouseUp, MouseMove, InputReady
};

// The buttons of a mouse.
enum class MouseButton : std::uint32_t { None = 0, Left = 1, Middle = 2, Right = 3 };

// One window message. Keys: param = the virtual key (Char: the character code),
// keyData = the key data word below. Timer: param = the timer identifier. Mouse:
// param = the MouseButton pressed or released (None for a move), x and y the
// client pixel under the pointer (held to the client area).
struct Message {
  MessageType type = MessageType::Paint;
  std::uint32_t param = 0;
  std::uint32_t keyData = 0;
  int x = 0;
  int y = 0;
};

// The desktop's two texts for pasting: the clipboard (copy and paste) and the
// primary selection (the text last selected, pasted with the middle button).
enum class Clipboard { Clipboard, Primary };

// The key data word of key and character messages.
constexpr std::uint32_t kKeyDataRepeatCount = 0x0000FFFFu;  // always 1 here
constexpr int kKeyDataScanCodeShift = 16;                   // PC scan code set 2, bits 16-23
constexpr std::uint32_t kKeyDataExtended = 1u << 24;        // extended key (E0 prefix)
constexpr std::uint32_t kKeyDataPrevious = 1u << 30;        // the key was already down
constexpr std::uint32_t kKeyDataReleased = 1u << 31;        // key-up messages

// The 9-bit key code of a message: scan code plus 0x100 for an extended key.
inline int KeyCodeOf(std::uint32_t keyData) {
  return static_cast<int>((keyData >> kKeyDataScanCodeShift) & 0x1FF);
}
std::uint32_t MakeKeyData(int keyCode, bool previousDown, bool released);

// One key of the keyboard as the window system knows it.
struct KeyDef {
  int virtualKey = 0;
  int keyCode = 0;  // scan code set 2, plus 0x100 for an extended key; 0: unknown
};

// The key of a name used by operator scripts ("a", "7", ";", "F5", "Return", "KP0",
// "LeftShift" …); keyCode 0 when the name is unknown.
KeyDef KeyByName(std::string_view name);
// The key that types ch on a US keyboard, and whether Shift is needed; false for a
// character no single key types.
bool KeyForCharacter(char ch, KeyDef* key, bool* shift);
// The character a key press makes on a US keyboard with the given modifiers and
// toggles (letters with Shift and Caps Lock, Ctrl+letter 1-26, Enter 13, Backspace 8,
// Esc 27, Tab 9, the keypad with Num Lock); -1 when it makes none.
int CharacterForKey(const KeyDef& key, bool shift, bool ctrl, bool capsLock, bool numLock);

// The messages of one window (the frame, or a modal dialog). Every message goes to
// WindowProc first; when it returns false the message goes on to its handler
// (the window's own default processing). For a key-down, PreTranslate runs before
// the platform makes the key's character message: consuming it there means the key
// makes no character. A key's character message is delivered after its key-down.
class WindowHandler {
 public:
  virtual ~WindowHandler() = default;
  virtual bool PreTranslate(const Message&) { return false; }
  virtual bool WindowProc(const Message&) { return false; }
  virtual void OnCreate() {}
  virtual void OnPaint() {}
  virtual void OnTimer(int) {}
  virtual void OnKeyDown(int, std::uint32_t) {}
  virtual void OnKeyUp(int, std::uint32_t) {}
  virtual void OnChar(int, std::uint32_t) {}
  virtual void OnMouseDown(MouseButton, int, int) {}
  virtual void OnMouseUp(MouseButton, int, int) {}
  virtual void OnMouseMove(int, int) {}
  // The window was asked to close (a desktop window manager's close button).
  // Nothing happens unless the handler ends the program with Window::Quit.
  virtual void OnClose() {}
  // A descriptor the frame watches (Window::WatchInput) has input.
  virtual void OnInputReady() {}
};

// An outside source of input on the loop's thread (the operator script). The loop
// polls it on every pass, in the main loop and in modal loops alike, so a script
// can also answer a modal dialog; Poll returns the tick by which it wants to be
// polled again.
class LoopSource {
 public:
  virtual ~LoopSource() = default;
  virtual Tick Poll(Tick now) = 0;
};

// The window. Messages are dispatched one at a time, in the window system's order:
// posted messages (characters made from keys) first, then key and mouse input, then a paint
// request, then input on a watched descriptor, then due timers (earliest first; a late
// timer fires once, not once per missed period). The timer calls and key messages act on the innermost window: the
// modal dialog while RunModal runs, else the frame; the frame's own timers keep
// running under a dialog.
class Window {
 public:
  virtual ~Window() = default;

  int ClientWidth() const { return surface_.Width(); }
  int ClientHeight() const { return surface_.Height(); }
  Surface& WindowSurface() { return surface_; }
  // Shows what changed on the window surface since the last present, and only
  // that: nothing at all when nothing changed (black while the backlight is off).
  // Called after each handler that drew and before each pause of a smooth scroll,
  // so it may run on the byte path: backends allocate nothing here.
  void Present();
  // Presents that showed something.
  int PresentCount() const { return presentCount_; }

  // Client rectangles shown inverted on the screen, over the window surface and
  // leaving it untouched (a selection); at most kMaxInverted, none to clear. Shown
  // at the next present.
  static constexpr int kMaxInverted = 4;
  void SetInverted(const Rect* rects, int count);
  int InvertedCount() const { return invertedCount_; }
  const Rect* InvertedRects() const { return inverted_; }

  // A pointing device is there: on a desktop always, on a panel once a mouse
  // moved or clicked.
  bool PointerPresent() const { return pointerPresent_; }
  // The text of the desktop's clipboard or primary selection; empty when there is
  // none.
  virtual std::string ClipboardText(Clipboard which) = 0;
  virtual void SetClipboardText(Clipboard which, const std::string& text) = 0;

  // Makes frame the window's handler, delivers Create and then the first Paint.
  void Open(WindowHandler& frame);
  // Runs the message loop until Quit; returns the exit code given to Quit.
  int Run();
  // Runs the loop for the given milliseconds (or until Quit); false once Quit was called.
  bool RunFor(std::uint32_t milliseconds);
  // Ends Run (and any RunModal, which then returns kModalEndedByQuit).
  void Quit(int exitCode);
  bool QuitRequested() const { return quit_; }

  // Runs dialog as a modal window: Create, Paint, then its messages until EndModal.
  static constexpr int kModalEndedByQuit = -1;
  int RunModal(WindowHandler& dialog);
  void EndModal(int code);

  void StartTimer(int id, std::uint32_t periodMilliseconds);  // restarts a running one
  void StopTimer(int id);                                     // nothing more is delivered
  void Invalidate() { paintPending_ = true; }                 // a Paint message follows

  // The host lines the loop waits on besides the window's own events: when one of
  // the descriptors has input, the frame gets one InputReady message (held back
  // while a modal dialog runs), and the watch ends until it is set again. An empty
  // set ends the watch and drops a readiness not yet delivered.
  void WatchInput(const int* fds, int count);

  // Key input, through the same path as the keyboard's own events.
  void PostKey(const KeyDef& key, bool down, bool keyboardRepeat = false);
  // Keys and characters queued that their handlers have not had yet.
  bool InputQueued() const { return !input_.empty() || !posted_.empty(); }
  // Mouse input, the same way: a button pressed or released (None: a move) at the
  // client pixel (x, y). The pointer is then present.
  void PostMouse(MouseButton button, bool down, int x, int y);
  // Presses (or releases) a key as the system's key synthesis does: toggles follow.
  void SynthesizeKey(int virtualKey, int scanCode, bool extended, bool down);
  // Key state as of the message being handled.
  bool ShiftPressed() const { return leftShift_ || rightShift_; }
  bool CtrlPressed() const { return leftCtrl_ || rightCtrl_; }
  bool CapsLockToggled() const { return capsLock_; }
  bool NumLockToggled() const { return numLock_; }

  void SetBacklight(bool on);  // presents again when it changes
  bool BacklightOn() const { return backlightOn_; }
  void SetLoopSource(LoopSource* source) { source_ = source; }
  Clock& LoopClock() { return clock_; }

 protected:
  Window(Clock& clock, int clientWidth, int clientHeight);
  // Collects the system's pending events (keys through KeyEvent, close requests
  // through CloseRequested, exposure through Invalidate), waiting at most
  // timeoutMilliseconds for one to arrive. The headless backend only sleeps.
  virtual void PumpEvents(std::uint32_t timeoutMilliseconds) = 0;
  // Puts the given client rectangles of the window surface on the screen, the
  // parts of them inside InvertedRects() inverted; all of the screen black when
  // PresentBlack().
  virtual void ShowSurface(const Rect* rects, int count) = 0;
  // The next present shows the whole window (it was uncovered or made anew).
  void ShowAllAtNextPresent() { surface_.NoteChanged(Rect{0, 0, ClientWidth(), ClientHeight()}); }
  void SetPointerPresent() { pointerPresent_ = true; }
  // A key event of the keyboard: queued as input like PostKey.
  void KeyEvent(const KeyDef& key, bool down, bool keyboardRepeat) { PostKey(key, down, keyboardRepeat); }
  void CloseRequested() { closePending_ = true; }
  void SetInitialToggles(bool capsLock, bool numLock) { capsLock_ = capsLock; numLock_ = numLock; }
  bool PresentBlack() const { return !backlightOn_; }
  // The descriptors watched for input; a backend that waits for it on its own
  // (another thread) is told of each change by WatchChanged.
  InputWatch& Watch() { return watch_; }
  virtual void WatchChanged() {}
  // A watched descriptor has input: InputReady is delivered at the next pass.
  void InputArrived() {
    watch_.Clear();
    inputReady_ = true;
  }

 private:
  struct Input {
    KeyDef key;  // keyCode 0: a mouse event
    bool down = false;
    bool repeat = false;
    MouseButton button = MouseButton::None;
    int x = 0, y = 0;
  };
  struct Posted {
    std::size_t level = 0;  // window the message is for: 0 the frame, 1… modal dialogs
    Message message;
  };
  struct Timer {
    std::size_t level = 0;
    int id = 0;
    std::uint32_t period = 0;
    Tick due = 0;
    std::uint64_t order = 0;  // start order, breaks ties between timers due together
  };

  bool DispatchOne();
  void Dispatch(std::size_t level, const Message& message);
  void DispatchKey(const Input& input);
  void DispatchMouse(const Input& input);
  bool DispatchDueTimer(Tick now);
  std::uint32_t MillisecondsToNextEvent(Tick now, std::uint32_t limit) const;
  void UpdateKeyState(const Input& input);
  void RemoveTimersAbove(std::size_t level);
  bool LoopPass(std::uint32_t maxWait);

  Clock& clock_;
  Surface surface_;
  std::vector<WindowHandler*> handlers_;  // [0] the frame, then modal dialogs
  std::deque<Posted> posted_;
  std::deque<Input> input_;
  std::vector<Timer> timers_;
  std::uint64_t timerOrder_ = 0;
  bool quit_ = false;
  int exitCode_ = 0;
  bool modalEnded_ = false;
  int modalCode_ = 0;
  bool paintPending_ = false;
  bool closePending_ = false;
  bool backlightOn_ = true;
  bool shownBlack_ = false;  // the screen was last presented black
  int presentCount_ = 0;
  Rect inverted_[kMaxInverted];
  int invertedCount_ = 0;
  bool pointerPresent_ = false;
  bool leftShift_ = false, rightShift_ = false, leftCtrl_ = false, rightCtrl_ = false;
  bool capsLock_ = false, numLock_ = false;
  bool keyDown_[0x200] = {};  // by key code: down as of the message being handled
  LoopSource* source_ = nullptr;
  InputWatch watch_;
  bool inputReady_ = false;  // InputReady is to be delivered to the frame
  bool pumped_ = false;  // the system was asked for its events at lastPump_
  Tick lastPump_ = 0;
};

}  // namespace pxterm
