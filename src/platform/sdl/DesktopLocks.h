// The desktop's Caps Lock and Num Lock while the terminal's window has the keyboard.
// The terminal keeps locks of its own (on at start, as the panel's); while its window
// has the focus the keyboard's lights show them, and when it loses the focus or
// goes, the desktop's own state comes back, so that no other program finds its
// locks changed. Through a connection of its own to the X server; on other desktops
// (Wayland) and on a panel it does nothing.
#pragma once

namespace pxterm {

class DesktopLocks {
 public:
  // Connects to the X server when SDL shows the window through X11.
  DesktopLocks();
  ~DesktopLocks();
  DesktopLocks(const DesktopLocks&) = delete;
  DesktopLocks& operator=(const DesktopLocks&) = delete;

  enum Which { CapsLock = 0, NumLock = 1 };

  // The window got the keyboard: the desktop's state is noted, to come back later.
  void FocusGained();
  // The window lost it (or goes): the desktop's state comes back.
  void FocusLost();
  // The lock key was pressed on the keyboard: the X server switched its lock itself.
  void KeyPressed(Which which);
  // Shows the terminal's locks on the keyboard while the window has the focus. Called
  // when no key is waiting to be handled, so that they are the terminal's for good.
  void Follow(bool capsLock, bool numLock);

 private:
  struct Lock {
    unsigned mask = 0;     // the X modifier of the lock
    bool desktop = false;  // the desktop's state when the window got the focus
    bool shown = false;    // the state the X server has now
  };
  void Set(Lock& lock, bool on);

  void* display_ = nullptr;  // the X connection (Display*), null where there is none
  bool focused_ = false;
  Lock locks_[2];
};

}  // namespace pxterm
