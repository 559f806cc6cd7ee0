// A key translator wired to a real Ports over loop-back host devices: two bound
// sessions, the parameter set, a small US key-code table, the function-key table, a
// virtual clock, and services that forward the transmit path to the ports and
// record every other call as one text line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "emulation/RecordingCallouts.h"
#include "emulation/Session.h"
#include "keyboard/KeySequences.h"
#include "keyboard/KeyTranslation.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "platform/devices/LoopbackDevice.h"
#include "ports/Ports.h"
#include "setup/TabStopTable.h"

namespace pxterm {

// Turns named key presses into key messages, runs them through the translator and shows what
// reached the host. Down and Up build the message and call TranslateKey; the bytes it sends go
// through TestKeyboardServices and ports to a loop-back device, where Sent reads them, while
// print, layout, status and setup requests end up as text in calls. Ports and translator are built
// on the same sessions, parameters, clock and activeSession. The constructor prepares both
// sessions before it opens the devices and assigns the ports, so a test can press keys as soon as
// the fixture exists.
class LogRecorder : public PortsServices {
 public:
  void AppendReceived(int, const std::uint8_t*, int) override {}
  void LogTransmitted(int sessionIndex, const std::uint8_t* bytes, int count) override {
    // The length is passed on, so zero bytes in the data are kept. The index must be 0 or 1, as
    // there is one string per session.
    transmitted[sessionIndex] += std::string(reinterpret_cast<const char*>(bytes), count);
  }
  bool PrinterReady() override { return true; }
  std::uint8_t IOReadByte(int) override { return 0; }
  void SoundKeyClick() override {}
  std::string transmitted[2];
};

class LoopbackPair : public DeviceOpener {
 public:
  LoopbackDevice com1, com2, lpt1;
  // A name other than Com1 and Com2 gets lpt1. The devices are members, so the caller must not
  // delete them and the opener has to outlive their use.
  Device* Open(DeviceName name) override {
    if (name == DeviceName::Com1) return &com1;
    if (name == DeviceName::Com2) return &com2;
    return &lpt1;
  }
  bool LeftOut(DeviceName) const override { return false; }
};

// Sending goes to the real ports; the rest is recorded ("print 0 52 75", "layout",
// "status 1", "setup"). Backlight calls are counted.
class TestKeyboardServices : public KeyboardServices {
 public:
  explicit TestKeyboardServices(Ports& ports) : ports_(ports) {}

  bool ShiftPressed() override { return shift; }
  bool CtrlPressed() override { return ctrl; }
  bool CapsLockToggled() override { return capsLock; }
  bool NumLockToggled() override { return numLock; }
  void SendKeys(const std::uint8_t* bytes, int count) override { ports_.SendKeys(bytes, count); }
  void SendRaw(const std::uint8_t* bytes, int count) override { ports_.SendRaw(bytes, count); }
  void SendBreak() override { ports_.SendBreak(); }
  void ArmExitCode() override { ports_.ArmExitCode(); }
  // Differs from SendKeys in the explicit false; typed keys leave that argument at its default.
  void SendPasted(const std::uint8_t* bytes, int count) override { ports_.SendKeys(bytes, count, false); }
  std::uint32_t LineSpeed() override { return 9600; }
  int TransmitQueued() override { return 0; }
  void SendHoldXoff(int s) override { ports_.SendHoldXoff(s); }
  void SendXon(int s) override { ports_.SendXon(s); }
  void SetSessionDtr(int s, bool on) override { ports_.SetSessionDtr(s, on); }
  void PrintRows(int s, int first, int last) override {
    calls.push_back("print " + std::to_string(s) + " " + std::to_string(first) + " " +
                    std::to_string(last));
  }
  int AreaRows(int s) override { return areaRows[s]; }
  void LayoutSessionAreas() override { calls.push_back("layout"); }
  void RefreshStatus(int s) override { calls.push_back("status " + std::to_string(s)); }
  void BacklightOn() override { ++backlights; }
  void RunSetup() override { calls.push_back("setup"); }

  // DownKey overwrites shift and ctrl on each key-down, while capsLock and numLock keep what a
  // test sets.
  bool shift = false, ctrl = false, capsLock = false, numLock = false;
  int areaRows[2] = {24, 24};
  std::vector<std::string> calls;
  int backlights = 0;

 private:
  Ports& ports_;
};

struct KeyboardFixture {
  KeyboardFixture() {
    for (int s = 0; s < 2; ++s) {
      // tabs has no initialiser, so it is blanked before Bind is given it.
      for (char& t : tabs[s]) t = ' ';
      sessions[s].Bind(s, parameters->Set(s), tabs[s], &callouts);
      sessions[s].Initialise();
      sessions[s].Reset();
    }
    ports.OpenDevices(opener);
    ports.AssignPorts();
    FillKeyCodes();
  }

  // Letters (plain, Shift, Caps Lock, Caps Lock with Shift, Ctrl) and digits.
  void FillKeyCodes() {
    for (char c = 'a'; c <= 'z'; ++c) {
      const int code = KeyByName(std::string(1, c)).keyCode;
      std::int32_t* f = keyCodes->records[KeyCodeRecordIndex(code)].fields;
      // For 'c' this stores 99 plain, 67 with Shift or Caps Lock, 99 again with both, and 3 with
      // Ctrl.
      f[KeyField::Plain] = c;
      f[KeyField::Shift] = c - 'a' + 'A';
      f[KeyField::Caps] = c - 'a' + 'A';
      f[KeyField::CapsShift] = c;
      f[KeyField::Ctrl] = c - 'a' + 1;
    }
    for (char c = '0'; c <= '9'; ++c) {
      const int code = KeyByName(std::string(1, c)).keyCode;
      // Digits get the plain field only; a test that relies on another field must fill it in
      // first.
      keyCodes->records[KeyCodeRecordIndex(code)].fields[KeyField::Plain] = c;
    }
  }

  int& Param(int set, int number) { return parameters->Value(set, number); }
  LoopbackDevice& Com1() { return opener.com1; }
  LoopbackDevice& Com2() { return opener.com2; }

  // One key-down of the named key with the platform's modifiers as given; repeat
  // marks the keyboard's own repeat of a held key. Returns TranslateKey's answer.
  bool Down(const std::string& name, bool shift = false, bool ctrl = false, bool repeat = false) {
    const KeyDef key = KeyByName(name);
    return DownKey(key.virtualKey, key.keyCode, shift, ctrl, repeat);
  }
  bool DownKey(int virtualKey, int code, bool shift, bool ctrl, bool repeat = false) {
    // Up does not touch these flags, so a release sees the modifiers of the last key-down.
    services.shift = shift;
    services.ctrl = ctrl;
    const Message m{MessageType::KeyDown, static_cast<std::uint32_t>(virtualKey),
                    MakeKeyData(code, repeat, false)};
    return translator.TranslateKey(m);
  }
  void Up(const std::string& name) {
    const KeyDef key = KeyByName(name);
    // A release carries both flags: the key was held before the message and is now going up.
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
  std::string Row(int s, int row) const {
    const Session& session = sessions[s];
    std::string text;
    for (int c = 0; c < kUsedColumns; ++c) {
      // A cell of 0 is shown as a blank. Cells a, 0, b, 0 give "a b", because the loop below
      // strips trailing blanks; a blank row gives an empty string.
      const std::uint8_t ch = session.cellChar[Session::CellIndex(session.PageLine(row), c)];
      text += static_cast<char>(ch == 0 ? ' ' : ch);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  // Members are built in this order and later ones take earlier ones: sessions points into
  // sessionStore, ports needs parameters through activeSession, services needs ports, and
  // translator comes last. Moving a line up could hand out something not yet built.
  std::unique_ptr<ParameterSet> parameters = std::make_unique<ParameterSet>();
  char tabs[2][kTabColumns];
  RecordingCallouts callouts;
  std::unique_ptr<Session[]> sessionStore = std::make_unique<Session[]>(2);
  Session* sessions = sessionStore.get();
  VirtualClock clock{1000};
  LogRecorder logs;
  int activeSession = 0;
  LoopbackPair opener;
  Ports ports{*parameters, sessions, clock, logs, activeSession};
  TestKeyboardServices services{ports};
  std::unique_ptr<KeyCodeTable> keyCodes = std::make_unique<KeyCodeTable>();
  std::unique_ptr<FunctionKeyTable> functionKeys = std::make_unique<FunctionKeyTable>();
  KeyTranslator translator{sessions,          *parameters, activeSession, *keyCodes,
                           *functionKeys,     clock,       services};
};

}  // namespace pxterm
