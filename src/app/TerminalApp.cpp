// Making and wiring the subsystems of the running terminal (see TerminalApp.h).

#include "app/TerminalApp.h"

#include "app/OperatorScript.h"
#include "update/UpdateScript.h"

namespace pxterm {

// Builds the subsystems in the order TerminalApp.h declares them, whatever order this list has, so
// a member must be declared after those whose finished state it needs: terminal precedes the
// references into it. portsLinks and sessionLinks receive frame before it is constructed, so until
// then they may only keep the reference. Afterwards Run hands the frame to the window and pumps
// messages, and the frame's handlers come back through Leave to end the loop.
TerminalApp::TerminalApp(const AppSettings& appSettings, Window& appWindow,
                         DeviceOpener& deviceOpener, Speaker* speaker)
    : settings(appSettings),
      window(appWindow),
      clock(appWindow.LoopClock()),
      devices(deviceOpener),
      root(appSettings.rootDir),
      terminal(std::make_unique<Terminal>()),
      sessions(terminal->sessions),
      parameters(terminal->parameters),
      activeSession(terminal->activeSession),
      board(clock, terminal->parameters, speaker),
      logs(root, clock),
      printer(terminal->sessions[0], terminal->sessions[1], terminal->parameters, board, clock),
      portsLinks(logs, printer, board, frame),
      ports(terminal->parameters, terminal->sessions, clock, portsLinks, activeSession),
      display(appWindow.WindowSurface(), terminal->sessions, terminal->parameters, activeSession,
              clock, statusInputs),
      sessionLinks(ports, logs, printer, display, board, frame),
      localFunctions(terminal->sessions, terminal->parameters, activeSession, ports, display,
                     [this] { frame.RunSetup(); }),
      keyboardLinks(appWindow, ports, terminal->parameters, activeSession, board, localFunctions),
      keys(terminal->sessions, terminal->parameters, activeSession, terminal->keyCodes,
           terminal->functionKeys, clock, keyboardLinks),
      paste(keys, keyboardLinks, activeSession, clock),
      pasteAndCopy(appWindow, display, terminal->sessions, activeSession, paste, board),
      frame(FrameParts{settings,
                       appWindow,
                       clock,
                       deviceOpener,
                       root,
                       *terminal,
                       terminal->sessions,
                       terminal->parameters,
                       activeSession,
                       fonts,
                       board,
                       logs,
                       printer,
                       ports,
                       statusInputs,
                       display,
                       sessionLinks,
                       keys,
                       paste,
                       pasteAndCopy,
                       [this] { Leave(); }}) {
  if (!settings.usbDir.empty()) root.MapFolder(kUsbStorageFolder, settings.usbDir);
  display.root = &root;
  // RunStartup does all its loading within one timer message, so without this hook its progress
  // figures would not show until that tick ended.
  display.presentHook = [this] { window.Present(); };
  // operatorScript is read at each call, so a script can be attached after construction; null
  // means none listens.
  portsLinks.WatchReceived([this](int sessionIndex, const std::uint8_t* bytes, int count) {
    pasteAndCopy.HostWrote();
    if (operatorScript != nullptr) operatorScript->Received(sessionIndex, bytes, count);
  });
}

void TerminalApp::Open() { window.Open(frame); }

int TerminalApp::Run() {
  Open();
  return window.Run();
}

void TerminalApp::Leave() {
  if (left) return;
  // Set before the logs close, because the exit code check after each tick and a window close can
  // both ask again.
  left = true;
  logs.WritePendingAndClose();
  window.Quit(0);
}

}  // namespace pxterm
