// The running terminal: every subsystem made once and wired together, the frame
// window whose timer drives them, and the way out (the exit code or closing the
// window). main() makes one TerminalApp over a window, a clock and the devices.
#pragma once

#include <memory>
#include <string>

#include "app/AppSettings.h"
#include "app/Links.h"
#include "app/LocalFunctions.h"
#include "app/PasteAndCopy.h"
#include "app/Terminal.h"
#include "app/TerminalFrame.h"
#include "display/Display.h"
#include "hardware/BoardIo.h"
#include "keyboard/KeyTranslation.h"
#include "keyboard/Paste.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "platform/devices/DeviceOpener.h"
#include "platform/drawing/Font.h"
#include "platform/sound/Speaker.h"
#include "ports/Ports.h"
#include "printing/Printer.h"
#include "printing/TrafficLogs.h"
#include "setupdialog/SetupDialog.h"

namespace pxterm {

class OperatorScript;

class TerminalApp {
 public:
  TerminalApp(const AppSettings& settings, Window& window, DeviceOpener& devices,
              Speaker* speaker);
  TerminalApp(const TerminalApp&) = delete;
  TerminalApp& operator=(const TerminalApp&) = delete;

  // Opens the frame (creation, the loading layout) and runs the message loop until
  // the program leaves; returns the exit status.
  int Run();
  // Opens the frame without running the loop (tests and scripts drive the window).
  void Open();

  // Leaves the terminal as the exit code does: the logs written and closed and the
  // loop ended (once, however often it is asked). The program then destroys the
  // window and starts the shell (main.cpp).
  void Leave();
  bool left = false;

  AppSettings settings;
  Window& window;
  Clock& clock;
  DeviceOpener& devices;
  RootFolder root;
  std::unique_ptr<Terminal> terminal;
  Session (&sessions)[2];
  ParameterSet& parameters;
  ActiveSession& activeSession;

  FontLibrary fonts;
  BoardIo board;
  TrafficLogs logs;
  Printer printer;
  PortsLinks portsLinks;
  Ports ports;
  StatusInputs statusInputs;
  Display display;
  SessionLinks sessionLinks;
  LocalFunctions localFunctions;
  KeyboardLinks keyboardLinks;
  KeyTranslator keys;
  PasteQueue paste;
  PasteAndCopy pasteAndCopy;
  TerminalFrame frame;
  OperatorScript* operatorScript = nullptr;  // told of host bytes, for its expect
};

}  // namespace pxterm
