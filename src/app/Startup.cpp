// Start-up of the terminal on its first tick (RunStartup) and the host's reset
// (ReloadSettings): the configuration loaded in a fixed order, the devices opened
// and routed, both sessions bound and initialised, the logs opened and the loop
// armed. Progress shows on the loading layout. Setup applies its changes with the
// same steps as the reset.

#include <cstdio>

#include "app/TerminalFrame.h"
#include "setup/FieldReader.h"

namespace pxterm {

namespace {
constexpr int kVersionPage = 12, kVersionColumn = 1, kVersionRow = 2, kVersionDefinition = 114;
}  // namespace

// The display presents each figure through its hook.
void TerminalFrame::ShowProgress(const char* text) { app_.display.ShowProgress(text); }

void TerminalFrame::AssignPorts() {
  Ports& ports = app_.ports;
  ports.AssignPorts();
  app_.printer.SetPrinterPort(ports.printerPort,
                              ports.printerPort != nullptr && ports.printerPort == ports.deviceLpt1);
}

void TerminalFrame::ApplyLineSettings() {
  app_.ports.ApplyLineSettings(app_.ports.deviceCom1, 0);
  app_.ports.ApplyLineSettings(app_.ports.deviceCom2, 1);
}

void TerminalFrame::SendXonToEnabledSessions() {
  for (int s = 0; s < 2; ++s) {
    if (app_.ports.sessionEnabled[s]) app_.ports.SendXon(s);
  }
}

void TerminalFrame::BuildVersionText() {
  bool variant =
      app_.terminal.menus.Place(kVersionPage, kVersionColumn, kVersionRow) == kVersionDefinition;
  std::snprintf(versionText, sizeof versionText, variant ? "PXTRMB%s" : "PXTERM%s",
                kVersionSuffix);
}

void TerminalFrame::RunStartup() {
  if (!startupPending) return;
  startupPending = false;
  FrameParts& app = app_;
  Terminal& t = app.terminal;
  Clock& clock = app.clock;

  // Run-time state: the fields below start at zero in their owners, except the
  // deadlines of the loop, which are armed to now so that none waits on a zero
  // that a clock past 2^31 would take for the future.
  app.activeSession.Set(0);
  repaintDue = inputRepaintDue = app.display.blinkDue = clock.Now();

  ShowProgress("05%  ");
  app.display.CreateSurfaces();
  // Fonts 1-3, 4-7, 8-11 and 12-15: one font class each.
  static constexpr const char* kFontProgress[] = {"10%  ", "12%  ", "16%  ", "18%  "};
  app.display.CreateFonts(app.fonts,
                          [this](int fontClass) { ShowProgress(kFontProgress[fontClass]); });
  ShowProgress("20% ");
  app.ports.OpenDevices(app.devices);

  LoadConfiguration(app.root, t, [this](const char* figure) { ShowProgress(figure); });
  if (t.exitCode[0] == '\0') {
    // Said at start, so that nobody finds out in front of a locked panel.
    std::fprintf(stderr,
                 "pxterm: %s gives no exit code (exactly seven printable characters): the "
                 "terminal cannot be left from the keyboard\n",
                 app.root.Resolve(DataFile(kExitCodeFileName)).c_str());
  }
  app.ports.SetExitCode(t.exitCode);

  ApplyLineSettings();
  app.ports.SetupPrinterLine();
  AssignPorts();

  for (int s = 0; s < 2; ++s) {
    app.sessions[s].Bind(s, t.parameters.Set(s), t.tabStops.Row(s), &app.sessionCallouts);
  }
  InitialiseSessions();
  app.ports.TellPageRows();  // before a program host starts, at its first receive step
  ShowProgress("40% ");
  BuildVersionText();

  app.display.ComputeDisplayGeometry();
  app.display.LayoutSessionAreas();
  SendXonToEnabledSessions();
  app.logs.OpenAtStartup();
  app.board.BacklightOn();
  app.display.statusRefresh[0] = app.display.statusRefresh[1] = 1;
  glyphsLoaded = false;
  app.window.StartTimer(kMainTimer, kSettingsPeriodMs);
}

// The host's reset (ESC c from either session): every settings file reloaded, both
// sessions initialised and reset, ports and display re-applied. The keyboard stays
// with the session it was on, so the operator's next keys go where they went
// before; only when session 2 is no longer in use does session 1 take it.
void TerminalFrame::ReloadSettings() {
  FrameParts& app = app_;
  Terminal& t = app.terminal;
  const int displayLines = t.parameters.Value(0, Param::DisplayLines);
  const int active = app.activeSession.Index();
  app.window.StopTimer(kMainTimer);

  LoadSettingsFiles(app.root, t);
  InitialiseSessions();
  if (t.parameters.Value(0, Param::DisplayLines) != displayLines) glyphsLoaded = false;
  ReapplySettings(active, true);
}

// Both sessions initialised from their settings and reset, with any pause of line
// pacing that was running ended and any reset a host asked for done with.
void TerminalFrame::InitialiseSessions() {
  resetPending = false;
  for (int s = 0; s < 2; ++s) {
    app_.sessions[s].Initialise();
    app_.sessions[s].Reset();
    app_.ports.EndPacing(s);
  }
}

// After the settings changed (a host reset, setup): the screen redrawn whole in the
// new geometry, line settings and routing applied again with the keyboard kept on
// its session (session 1 when session 2 is no longer in use), XON to the hosts
// when asked, and the loop restarted. Geometry and routing are computed here once,
// after the line settings: a device that refuses its settings is closed there and
// must drop out of the routing, and nothing before needs either.
void TerminalFrame::ReapplySettings(int active, bool sendXon) {
  FrameParts& app = app_;
  app.display.ComputeDisplayGeometry();
  ApplyLineSettings();
  AssignPorts();
  app.activeSession.Set(active == 1 && app.ports.sessionEnabled[1] ? 1 : 0);
  app.ports.TellPageRows();
  if (sendXon) SendXonToEnabledSessions();
  app.display.LayoutSessionAreas();
  app.sessions[0].redrawAll = app.sessions[1].redrawAll = 1;
  app.display.statusRefresh[0] = app.display.statusRefresh[1] = 1;
  app.window.StartTimer(kMainTimer, kSettingsPeriodMs);
  app.window.WatchInput(nullptr, 0);  // no host is read before that tick
}

}  // namespace pxterm
