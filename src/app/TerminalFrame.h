// The frame window of the terminal and its timer-driven main loop: creation and
// the loading layout, the two-phase start (RunStartup, then the glyph atlases),
// and the regular tick that reads the hosts, repaints, blinks, flushes and rotates
// the logs, switches the backlight off and repeats XON. Also the host's reset
// (ReloadSettings), setup (RunSetup) and the keyboard's entry (every key message
// goes to key translation first).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "app/AppSettings.h"
#include "app/PasteAndCopy.h"
#include "app/Terminal.h"
#include "display/Display.h"
#include "emulation/SessionCallouts.h"
#include "hardware/BoardIo.h"
#include "keyboard/KeyTranslation.h"
#include "keyboard/Paste.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "platform/devices/DeviceOpener.h"
#include "platform/drawing/Font.h"
#include "ports/Ports.h"
#include "printing/Printer.h"
#include "printing/TrafficLogs.h"
#include "setupdialog/SetupDialog.h"

namespace pxterm {

// The parts of the terminal the frame drives: its loop steps each of them, its
// start-up, host reset and setup make and apply them.
struct FrameParts {
  const AppSettings& settings;
  Window& window;
  Clock& clock;
  DeviceOpener& devices;
  RootFolder& root;
  Terminal& terminal;
  Session (&sessions)[2];
  ParameterSet& parameters;
  ActiveSession& activeSession;
  FontLibrary& fonts;
  BoardIo& board;
  TrafficLogs& logs;
  Printer& printer;
  Ports& ports;
  StatusInputs& statusInputs;
  Display& display;
  SessionCallouts& sessionCallouts;  // what the sessions are bound to
  KeyTranslator& keys;
  PasteQueue& paste;
  PasteAndCopy& pasteAndCopy;
  std::function<void()> leave;  // the way out: logs written and closed, the loop ended
};

constexpr int kStartupTimer = 1;
constexpr int kMainTimer = 2;
constexpr std::uint32_t kStartupPeriodMs = 150;
constexpr std::uint32_t kSettingsPeriodMs = 250;
constexpr std::uint32_t kTickPeriodMs = 5;
// A terminal at rest ticks less often, so that an idle panel costs almost nothing:
// once nothing was read, sent or sounded for kQuietBeforeRestMs, the tick period
// becomes kRestTickPeriodMs until the next byte from a host or the next key or
// mouse event. 32 ms is two display frames, within the 60 ms repaint; up to
// 57600 bit/s a host's first burst after a rest stays below the 200 waiting bytes
// that make the pump throttle it (at 115200 it may be throttled once, XOFF then XON).
constexpr std::uint32_t kRestTickPeriodMs = 32;
constexpr std::uint32_t kQuietBeforeRestMs = 250;
constexpr std::uint32_t kRepaintPeriodMs = 60;
// Host bytes that come after a quiet spell are shown at once. While they keep
// coming they are shown at most once per display frame when a session scrolls by
// jumps (a fast line or a program), and once per repaint period otherwise.
constexpr std::uint32_t kFramePeriodMs = 16;
constexpr char kVersionSuffix[] = ".03.23";

class TerminalFrame : public WindowHandler {
 public:
  explicit TerminalFrame(FrameParts parts) : app_(std::move(parts)) {}

  bool WindowProc(const Message& message) override;
  void OnCreate() override;
  void OnPaint() override;
  void OnTimer(int id) override;
  void OnChar(int character, std::uint32_t keyData) override;
  void OnClose() override;
  void OnMouseDown(MouseButton button, int x, int y) override;
  void OnMouseUp(MouseButton button, int x, int y) override;
  void OnMouseMove(int x, int y) override;
  // A host line has input: the regular tick runs now rather than at its timer.
  void OnInputReady() override;

  // The operator did something (a key, the mouse): a resting loop ticks at the
  // full rate again at once.
  void Stir();
  // The exit code was typed (by a key, or in pasted text): the terminal leaves
  // once the message that typed it is handled, its logs then complete.
  void LeaveAfterThisMessage() { leaving_ = true; }

  void RunStartup();
  void ReloadSettings();
  // Runs the setup dialog, then saves or reloads the settings and applies them.
  void RunSetup();

  // Loop state.
  bool resetPending = false;  // a host asked for a reset: the next tick runs ReloadSettings
  bool startupPending = false;
  bool glyphsLoaded = false;
  bool loadingLayoutPending = false;
  Tick repaintDue = 0;
  Tick inputRepaintDue = 0;  // host bytes read before it wait for it to be shown
  bool inputUnshown = false;  // host bytes were read since the last repaint
  bool wokenByInput = false;  // the tick runs because a host line had input
  Tick restAfter = 0;    // quiet until this tick: the loop rests after it
  bool resting = false;  // timer 2 runs at the resting period
  char versionText[16] = {};
  SetupMemory setupMemory;           // the setup editors' cursors, kept between openings
  SetupDialog* openSetup = nullptr;  // the setup dialog while it is open

 private:
  void StartupTick();
  void GlyphPhase();
  void RegularTick();
  void Repaint();
  bool RepaintDue(Tick now) const;
  void WatchHostInput();
  void ForceCapsLock();
  void ForceNumLock();
  void AssignPorts();
  void ApplyLineSettings();
  void SendXonToEnabledSessions();
  void InitialiseSessions();
  void ReapplySettings(int active, bool sendXon);
  void ApplyPrinterModes();
  void UpdateStatusInputs();
  void ShowProgress(const char* text);
  void BuildVersionText();

  void LeaveIfAsked();

  FrameParts app_;
  bool leaving_ = false;
};

}  // namespace pxterm
