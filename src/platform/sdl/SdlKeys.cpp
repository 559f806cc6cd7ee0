// SDL scancodes to the panel keyboard's keys: the keys of a US PC keyboard by the
// names the key table knows them by, each marked with the Latin-1 letter it types
// where the desktop's keyboard layout gives it one (ñ, ü, ß …).
#include <SDL.h>

#include "platform/sdl/SdlWindow.h"

namespace pxterm {

namespace {

// Turns the key position SDL reports into the virtual key and key code the terminal works with.
// Letters and digits are computed from their scancode ranges and the other keys are looked up in a
// table; either way the result is a name, which KeyByName resolves. SdlWindow::HandleEvent asks
// for both presses and releases, and no state is kept between calls.
struct ScancodeName {
  SDL_Scancode scancode;
  const char* name;
};

// Each name must match an entry of kKeys in Keys.cpp letter for letter, case included: KeyByName
// returns an empty KeyDef for any other spelling, so the key would count as unknown. Two scancodes
// may share a name, as BACKSLASH and NONUSHASH do; both give key code 0x5D.
constexpr ScancodeName kNamedKeys[] = {
    {SDL_SCANCODE_RETURN, "Return"}, {SDL_SCANCODE_ESCAPE, "Esc"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"}, {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_SPACE, "Space"}, {SDL_SCANCODE_MINUS, "-"}, {SDL_SCANCODE_EQUALS, "="},
    {SDL_SCANCODE_LEFTBRACKET, "["}, {SDL_SCANCODE_RIGHTBRACKET, "]"},
    {SDL_SCANCODE_BACKSLASH, "\\"}, {SDL_SCANCODE_SEMICOLON, ";"},
    {SDL_SCANCODE_APOSTROPHE, "'"}, {SDL_SCANCODE_GRAVE, "`"}, {SDL_SCANCODE_COMMA, ","},
    {SDL_SCANCODE_PERIOD, "."}, {SDL_SCANCODE_SLASH, "/"},
    {SDL_SCANCODE_CAPSLOCK, "CapsLock"}, {SDL_SCANCODE_F1, "F1"}, {SDL_SCANCODE_F2, "F2"},
    {SDL_SCANCODE_F3, "F3"}, {SDL_SCANCODE_F4, "F4"}, {SDL_SCANCODE_F5, "F5"},
    {SDL_SCANCODE_F6, "F6"}, {SDL_SCANCODE_F7, "F7"}, {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"}, {SDL_SCANCODE_F10, "F10"}, {SDL_SCANCODE_F11, "F11"},
    {SDL_SCANCODE_F12, "F12"}, {SDL_SCANCODE_PRINTSCREEN, "PrtSc"},
    {SDL_SCANCODE_SCROLLLOCK, "ScrollLock"}, {SDL_SCANCODE_PAUSE, "Pause"},
    {SDL_SCANCODE_INSERT, "Insert"}, {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_PAGEUP, "PgUp"}, {SDL_SCANCODE_DELETE, "Delete"}, {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_PAGEDOWN, "PgDn"}, {SDL_SCANCODE_RIGHT, "Right"},
    {SDL_SCANCODE_LEFT, "Left"}, {SDL_SCANCODE_DOWN, "Down"}, {SDL_SCANCODE_UP, "Up"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "NumLock"}, {SDL_SCANCODE_KP_DIVIDE, "KPSlash"},
    {SDL_SCANCODE_KP_MULTIPLY, "KPStar"}, {SDL_SCANCODE_KP_MINUS, "KPMinus"},
    {SDL_SCANCODE_KP_PLUS, "KPPlus"}, {SDL_SCANCODE_KP_ENTER, "KPEnter"},
    {SDL_SCANCODE_KP_1, "KP1"}, {SDL_SCANCODE_KP_2, "KP2"}, {SDL_SCANCODE_KP_3, "KP3"},
    {SDL_SCANCODE_KP_4, "KP4"}, {SDL_SCANCODE_KP_5, "KP5"}, {SDL_SCANCODE_KP_6, "KP6"},
    {SDL_SCANCODE_KP_7, "KP7"}, {SDL_SCANCODE_KP_8, "KP8"}, {SDL_SCANCODE_KP_9, "KP9"},
    {SDL_SCANCODE_KP_0, "KP0"}, {SDL_SCANCODE_KP_PERIOD, "KPDot"},
    {SDL_SCANCODE_LCTRL, "LeftCtrl"}, {SDL_SCANCODE_LSHIFT, "LeftShift"},
    {SDL_SCANCODE_LALT, "LeftAlt"}, {SDL_SCANCODE_RCTRL, "RightCtrl"},
    {SDL_SCANCODE_RSHIFT, "RightShift"}, {SDL_SCANCODE_RALT, "RightAlt"},
    {SDL_SCANCODE_LGUI, "LeftWin"}, {SDL_SCANCODE_RGUI, "RightWin"},
    {SDL_SCANCODE_APPLICATION, "Menu"}, {SDL_SCANCODE_NONUSBACKSLASH, "IsoBackslash"},
    {SDL_SCANCODE_NONUSHASH, "\\"},
};

// The key of a US keyboard at that place.
KeyDef UsKey(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    const char letter = static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
    return KeyByName(std::string_view(&letter, 1));
  }
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    const char digit = scancode == SDL_SCANCODE_0 ? '0' : static_cast<char>('1' + (scancode - SDL_SCANCODE_1));
    return KeyByName(std::string_view(&digit, 1));
  }
  for (const ScancodeName& entry : kNamedKeys) {
    if (entry.scancode == scancode) return KeyByName(entry.name);
  }
  return KeyDef{};
}

}  // namespace

// SDL names the symbol of each key in the current layout by its Unicode code, so a
// Latin-1 letter is its Latin-1 code. (SDL keeps the digits on the number row
// whatever the layout: letters there, as é on a French keyboard, stay digits.)
KeyDef KeyForSdlScancode(int scancode) {
  KeyDef key = UsKey(scancode);
  const SDL_Keycode symbol = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
  if (key.keyCode != 0 && IsLatin1Letter(symbol)) key.virtualKey = kVkLatin1Letter + symbol;
  return key;
}

}  // namespace pxterm
