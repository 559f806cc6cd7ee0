// A key translator on the ports fixture (real Ports over loop-back host devices,
// two bound sessions, a virtual clock): a small US key-code table, the
// function-key table, and keyboard services that forward the transmit path to the
// ports and hand the local functions on or record them. The keyboard's tests and
// the application's tests of the local functions use it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "keyboard/KeySequences.h"
#include "keyboard/KeyTranslation.h"
#include "platform/Window.h"
#include "support/PortsFixture.h"

namespace pxterm {

// Sending goes to the real ports; local functions go to carryOut when a test
// gives one (the application's, in its tests), else each is recorded ("local 5",
// by its number). Backlight calls and key clicks are counted.
class TestKeyboardServices : public KeyboardServices {
 public:
  explicit TestKeyboardServices(Ports& ports) : ports_(ports) {}

  bool ShiftPressed() override { return shift; }
  bool CtrlPressed() override { return ctrl; }
  bool CapsLockToggled() override { return capsLock; }
  bool NumLockToggled() override { return numLock; }
  void SendKeys(const std::uint8_t* bytes, int count) override { ports_.SendKeys(bytes, count); }
  void ArmExitCode() override { ports_.ArmExitCode(); }
  void SendPasted(const std::uint8_t* bytes, int count) override { ports_.SendKeys(bytes, count); }
  std::uint32_t LineSpeed() override { return 9600; }
  int TransmitQueued() override { return 0; }
  bool EightBitLine() override { return eightBitLine; }
  bool LineUp() override { return lineUp; }
  void BacklightOn() override { ++backlights; }
  void SoundKeyClick() override { ++clicks; }
  void RunLocalFunction(LocalFunction function) override {
    if (carryOut) {
      carryOut(function);
    } else {
      calls.push_back("local " + std::to_string(static_cast<int>(function)));
    }
  }

  bool shift = false, ctrl = false, capsLock = false, numLock = false, eightBitLine = true;
  std::function<void(LocalFunction)> carryOut;
  bool lineUp = true;
  std::vector<std::string> calls;
  int backlights = 0;
  int clicks = 0;

 private:
  Ports& ports_;
};

struct KeyboardFixture : testing::PortsFixture {
  KeyboardFixture() { FillKeyCodes(); }

  // Letters (plain, Shift, Caps Lock, Caps Lock with Shift, Ctrl) and digits.
  void FillKeyCodes() {
    for (char c = 'a'; c <= 'z'; ++c) {
      const int code = KeyByName(std::string(1, c)).keyCode;
      std::int32_t* f = keyCodes->records[KeyCodeRecordIndex(code)].fields;
      f[KeyField::Plain] = c;
      f[KeyField::Shift] = c - 'a' + 'A';
      f[KeyField::Caps] = c - 'a' + 'A';
      f[KeyField::CapsShift] = c;
      f[KeyField::Ctrl] = c - 'a' + 1;
    }
    for (char c = '0'; c <= '9'; ++c) {
      const int code = KeyByName(std::string(1, c)).keyCode;
      keyCodes->records[KeyCodeRecordIndex(code)].fields[KeyField::Plain] = c;
    }
  }

  // One key-down of the named key with the platform's modifiers as given; repeat
  // marks the keyboard's own repeat of a held key. Returns TranslateKey's answer.
  bool Down(const std::string& name, bool shift = false, bool ctrl = false, bool repeat = false) {
    const KeyDef key = KeyByName(name);
    return DownKey(key.virtualKey, key.keyCode, shift, ctrl, repeat);
  }
  bool DownKey(int virtualKey, int code, bool shift, bool ctrl, bool repeat = false) {
    keyboard.shift = shift;
    keyboard.ctrl = ctrl;
    const Message m{MessageType::KeyDown, static_cast<std::uint32_t>(virtualKey),
                    MakeKeyData(code, repeat, false)};
    return translator.TranslateKey(m);
  }
  void Up(const std::string& name) {
    const KeyDef key = KeyByName(name);
    const Message m{MessageType::KeyUp, static_cast<std::uint32_t>(key.virtualKey),
                    MakeKeyData(key.keyCode, true, true)};
    translator.TranslateKey(m);
  }
  // Press and release.
  void Key(const std::string& name, bool shift = false, bool ctrl = false) {
    Down(name, shift, ctrl);
    Up(name);
  }

  // What the host of session 1 received.
  std::string Sent() const { return opener.com1.Written(); }

  TestKeyboardServices keyboard{ports};
  std::unique_ptr<KeyCodeTable> keyCodes = std::make_unique<KeyCodeTable>();
  std::unique_ptr<FunctionKeyTable> functionKeys = std::make_unique<FunctionKeyTable>();
  KeyTranslator translator{sessions,      *parameters, activeSession, *keyCodes,
                           *functionKeys, clock,       keyboard};
};

}  // namespace pxterm
