// Setup from the keyboard (Ctrl+Scroll Lock): the main loop stops while the modal
// setup dialog runs; then the settings are saved ('Y') or reloaded from their
// files (any other answer), and geometry, routing and line settings are applied.
// A change of display lines re-initialises both sessions and reloads the glyphs.

#include "app/TerminalFrame.h"
#include "setup/SettingsFiles.h"
#include "setup/TabFile.h"
#include "setupdialog/SetupDialog.h"

namespace pxterm {

void TerminalFrame::RunSetup() {
  FrameParts& app = app_;
  Terminal& t = app.terminal;
  const int active = app.activeSession.Index();
  const int displayLines = t.parameters.Value(0, Param::DisplayLines);
  SetupDialog dialog(SetupLinks{app.window,
                                app.fonts,
                                app.board,
                                app.root,
                                t.parameters,
                                t.menus,
                                t.tabStops,
                                t.functionKeys,
                                t.defaultKeys,
                                {&app.sessions[0], &app.sessions[1]},
                                app.activeSession,
                                versionText,
                                app.settings.deliveredDir},
                     setupMemory);
  app.window.StopTimer(kMainTimer);  // no host is read and nothing repainted meanwhile
  app.logs.FlushLogs();  // the logs on disk complete, for a field update that copies them
  openSetup = &dialog;
  const bool save = app.window.RunModal(dialog) == kSetupSave;
  openSetup = nullptr;
  // Caps Lock and Num Lock pressed while the dialog had the keyboard count as any
  // press of them does: the terminal's follow the keyboard's toggles.
  app.keys.state.capsLockOn = app.window.CapsLockToggled() ? 1 : 0;
  app.keys.state.numLockOn = app.window.NumLockToggled() ? 1 : 0;

  if (save) {
    SaveWorkingSettings(app.root, t.parameters);
    SaveFunctionKeys(app.root, t.functionKeys);
    SaveTabFile(app.root, t.tabStops);
  } else {
    LoadSettingsFiles(app.root, t);
  }
  if (save) ApplyPrinterModes();
  if (t.parameters.Value(0, Param::DisplayLines) != displayLines) {
    glyphsLoaded = false;
    // The sessions take the new page geometry after a save; a discard only draws
    // the glyphs of the lines the file holds.
    if (save) InitialiseSessions();
  }
  ReapplySettings(active, save);
  app.board.BacklightOn();
}

// Saved settings take printer controller mode from the printer mode at once.
void TerminalFrame::ApplyPrinterModes() {
  for (int s = 0; s < 2; ++s) {
    app_.sessions[s].FollowPrinterMode();
    if (app_.parameters.Value(s, Param::PrinterMode) == kPrinterController) {
      app_.ports.RestartPrinterMatch(s);
    }
  }
}

}  // namespace pxterm
