// The frame's message handlers and the main loop (see TerminalFrame.h). The loop
// runs on timer 2, stopped at the start of each tick and restarted with 5 ms at
// its end, so ticks never overlap; input on a host line runs the tick at once.
// Every deadline is compared wrap-safe.

#include "app/TerminalFrame.h"

#include <cstdio>
#include <string>

#include "platform/Files.h"
#include "setup/ParameterSet.h"

namespace pxterm {

namespace {
constexpr char kFontPanelPath[] = "\\hard disk\\PXTERM\\lucon.ttf";
}  // namespace

bool TerminalFrame::WindowProc(const Message& message) {
  if (message.type != MessageType::KeyDown && message.type != MessageType::KeyUp) return false;
  if (startupPending) return false;  // the tables are not loaded yet
  Stir();
  if (app_.pasteAndCopy.OnKey(message)) return true;
  bool consumed = app_.keys.TranslateKey(message);
  LeaveIfAsked();
  return consumed;
}

void TerminalFrame::OnCreate() {
  loadingLayoutPending = true;
  startupPending = true;
  const std::string font = app_.root.Resolve(kFontPanelPath);
  if (!app_.fonts.Open(font, SystemBoldFacePath())) {
    // Said once: every glyph is drawn from this font, so the screen would stay blank.
    std::fprintf(stderr, "pxterm: the font file %s (%s) is not a TrueType font: no text can be drawn\n",
                 font.c_str(), WhatIsAt(font).c_str());
  }
  app_.display.SetClientArea(0, 0, app_.window.ClientWidth(), app_.window.ClientHeight());
  app_.display.CreateBaseFont(app_.fonts);
  app_.board.InitialiseBoard();
  app_.window.StartTimer(kStartupTimer, kStartupPeriodMs);
}

void TerminalFrame::OnPaint() {
  if (!loadingLayoutPending) return;  // the loop paints the screen, never a paint request
  app_.display.DrawLoadingLayout();
  loadingLayoutPending = false;
  app_.window.Present();
}

void TerminalFrame::OnTimer(int id) {
  if (id == kStartupTimer || startupPending) {
    StartupTick();
  } else if (!glyphsLoaded) {
    GlyphPhase();
  } else {
    RegularTick();
  }
  app_.window.SetBacklight(app_.board.BacklightLit());
  app_.window.Present();  // shows what the tick changed on the window, if anything
  LeaveIfAsked();         // pasted text may have typed the exit code
}

void TerminalFrame::LeaveIfAsked() {
  if (leaving_) app_.leave();
}

void TerminalFrame::OnInputReady() {
  if (startupPending || !glyphsLoaded) return;
  wokenByInput = true;
  OnTimer(kMainTimer);
  wokenByInput = false;
}

void TerminalFrame::OnChar(int character, std::uint32_t) { app_.keys.OnChar(character); }

// A desktop window manager's close: leave as the exit code does.
void TerminalFrame::OnClose() { app_.leave(); }

void TerminalFrame::OnMouseDown(MouseButton button, int x, int y) {
  if (startupPending || !glyphsLoaded) return;
  Stir();
  app_.pasteAndCopy.OnMouseDown(button, x, y);
}

void TerminalFrame::OnMouseUp(MouseButton button, int x, int y) {
  if (startupPending || !glyphsLoaded) return;
  app_.pasteAndCopy.OnMouseUp(button, x, y);
}

void TerminalFrame::OnMouseMove(int x, int y) {
  if (startupPending || !glyphsLoaded) return;
  app_.pasteAndCopy.OnMouseMove(x, y);
}

void TerminalFrame::Stir() {
  restAfter = DeadlineAfter(app_.clock.Now(), kQuietBeforeRestMs);
  if (!resting) return;
  resting = false;
  app_.window.StartTimer(kMainTimer, kTickPeriodMs);
}

void TerminalFrame::StartupTick() {
  app_.window.StopTimer(kStartupTimer);
  RunStartup();
  startupPending = false;
  ForceCapsLock();
  ForceNumLock();
}

// The panel starts with Caps Lock and Num Lock on, whatever the keyboard says
// (Caps Lock off when the command line asks for it).
void TerminalFrame::ForceCapsLock() {
  const bool on = app_.settings.capsLockOn;
  if (app_.window.CapsLockToggled() != on) {
    app_.window.SynthesizeKey(kVkCapital, KeyCode::CapsLock, true, true);
    app_.window.SynthesizeKey(kVkCapital, KeyCode::CapsLock, true, false);
  }
  app_.keys.state.capsLockOn = on ? 1 : 0;
}

void TerminalFrame::ForceNumLock() {
  if (!app_.window.NumLockToggled()) {
    app_.window.SynthesizeKey(kVkNumLock, KeyCode::NumLock, true, true);
    app_.window.SynthesizeKey(kVkNumLock, KeyCode::NumLock, true, false);
  }
  app_.keys.state.numLockOn = 1;
}

void TerminalFrame::GlyphPhase() {
  app_.window.StopTimer(kMainTimer);
  app_.display.LoadGlyphAtlases(app_.display.AtlasLetter(), [this] { AssignPorts(); });
  app_.window.StartTimer(kMainTimer, kTickPeriodMs);
  glyphsLoaded = true;
  resting = false;
  restAfter = DeadlineAfter(app_.clock.Now(), kQuietBeforeRestMs);
}

void TerminalFrame::RegularTick() {
  Clock& clock = app_.clock;
  app_.window.StopTimer(kMainTimer);
  resting = false;
  if (resetPending) {
    ReloadSettings();
    resetPending = false;
  }
  int received = 0;
  for (int s = 0; s < 2; ++s) {
    app_.display.jumpScroll[s] = !app_.ports.Budget(s).pacedScrolls;
    if (app_.ports.sessionEnabled[s] && !app_.ports.Held(s)) received += app_.ports.ReceiveStep(s);
  }
  if (received > 0) inputUnshown = true;
  app_.paste.Step();
  if (RepaintDue(clock.Now())) {
    Repaint();
    app_.window.Present();  // before the housekeeping below: host bytes on screen at once
  }
  app_.display.BlinkWhenDue(clock.Now());
  app_.logs.FlushWhenDue(clock.Now());
  app_.board.BacklightOffWhenIdle();
  app_.board.ToneTick(clock.Now());
  app_.logs.RotateWhenDue(clock.Now());
  app_.ports.RepeatXons();
  if (app_.ports.WatchDevices()) AssignPorts();  // a line went away or came back
  const bool busy =
      received > 0 || app_.paste.Pending() || app_.board.ToneSounding() || app_.ports.Pacing();
  if (busy) restAfter = DeadlineAfter(clock.Now(), kQuietBeforeRestMs);
  resting = DeadlinePassed(clock.Now(), restAfter);
  app_.window.StartTimer(kMainTimer, resting ? kRestTickPeriodMs : kTickPeriodMs);
  // A line that polls readable but gives nothing would wake the loop over and
  // over: after such a wake only the timer's next tick watches again.
  if (!wokenByInput || received > 0) WatchHostInput();
}

// The regular repaint every 60 ms (the blinking cursor and text, and what keys
// changed), and host bytes shown as soon as the frame rule lets them.
bool TerminalFrame::RepaintDue(Tick now) const {
  return DeadlinePassed(now, repaintDue) || (inputUnshown && DeadlineReached(now, inputRepaintDue));
}

// The next tick runs as soon as a host line the pump reads has input.
void TerminalFrame::WatchHostInput() {
  int fds[InputWatch::kMaxDescriptors];
  const int count = app_.ports.InputDescriptors(fds, InputWatch::kMaxDescriptors);
  app_.window.WatchInput(fds, count);
}

void TerminalFrame::Repaint() {
  Display& display = app_.display;
  display.RenderShownSessions();
  if (app_.printer.PollPrinterReady()) display.statusRefresh[0] = display.statusRefresh[1] = 1;
  UpdateStatusInputs();
  display.PaintStatusLines();
  display.FinishRepaint();
  const Tick now = app_.clock.Now();
  repaintDue = DeadlineAfter(now, kRepaintPeriodMs);
  if (inputUnshown) {
    inputUnshown = false;
    const bool jumps = display.jumpScroll[0] || display.jumpScroll[1];
    inputRepaintDue = DeadlineAfter(now, jumps ? kFramePeriodMs : kRepaintPeriodMs);
  }
}

// What the indicator line shows of the ports (Hold Screen, the printer route) and the printer.
void TerminalFrame::UpdateStatusInputs() {
  const Ports& ports = app_.ports;
  for (int s = 0; s < 2; ++s) app_.statusInputs.held[s] = ports.Held(s);
  app_.statusInputs.printerPortSet = IsOpenDevice(ports.printerPort);
  app_.statusInputs.printerIsLpt1 =
      IsOpenDevice(ports.printerPort) && ports.printerPort == ports.deviceLpt1;
  app_.statusInputs.deviceCom2Open = IsOpenDevice(ports.deviceCom2);
  app_.statusInputs.printerReady = app_.printer.printerReady == 1;
}

}  // namespace pxterm
