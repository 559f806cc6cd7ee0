// The desktop's lock keys kept as the desktop had them (see DesktopLocks.h), through
// the X keyboard extension on a connection of its own, so that it never meets SDL's.
#include "platform/sdl/DesktopLocks.h"

#include <SDL.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstring>

namespace pxterm {

namespace {

Display* XDisplay(void* display) { return static_cast<Display*>(display); }

}  // namespace

DesktopLocks::DesktopLocks() {
  // The driver name is null until SDL's video is initialised, so an object made before that stays
  // without a connection and every later call does nothing.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  display_ = display;
  locks_[CapsLock].mask = LockMask;
  // Num Lock's modifier depends on the keymap; a mask of 0 makes Set skip that lock.
  locks_[NumLock].mask = XkbKeysymToModifiers(display, XK_Num_Lock);
}

DesktopLocks::~DesktopLocks() {
  // Must run before the connection closes, since Set sends through it.
  FocusLost();
  if (display_ != nullptr) XCloseDisplay(XDisplay(display_));
}

void DesktopLocks::FocusGained() {
  if (display_ == nullptr) return;
  XkbStateRec state{};
  if (XkbGetState(XDisplay(display_), XkbUseCoreKbd, &state) != Success) return;
  for (Lock& lock : locks_) lock.shown = lock.desktop = (state.locked_mods & lock.mask) != 0;
  focused_ = true;
}

void DesktopLocks::FocusLost() {
  if (!focused_) return;
  for (Lock& lock : locks_) Set(lock, lock.desktop);
  focused_ = false;
}

void DesktopLocks::KeyPressed(Which which) {
  // Flips only the record, so that Follow compares against the server's real state.
  if (focused_) locks_[which].shown = !locks_[which].shown;
}

void DesktopLocks::Follow(bool capsLock, bool numLock) {
  if (!focused_) return;
  Set(locks_[CapsLock], capsLock);
  Set(locks_[NumLock], numLock);
}

void DesktopLocks::Set(Lock& lock, bool on) {
  if (lock.shown == on || lock.mask == 0) return;
  // The mask limits the request to this lock's bit; a value of 0 releases it.
  XkbLockModifiers(XDisplay(display_), XkbUseCoreKbd, lock.mask, on ? lock.mask : 0);
  // Xlib buffers requests, so without the flush the change could wait unsent.
  XFlush(XDisplay(display_));
  lock.shown = on;
}

}  // namespace pxterm
