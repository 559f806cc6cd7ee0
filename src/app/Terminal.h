// The one context object of the terminal: everything that lives for the whole
// process (the two sessions, the parameter sets, the tab-stop, function-key,
// key-code and menu tables). The program has one instance; tests make their own.
// It is large (the two cell stores): make it statically or on the heap.
#pragma once

#include <functional>

#include "emulation/ActiveSession.h"
#include "emulation/Session.h"
#include "keyboard/FunctionKeys.h"
#include "keyboard/KeyCodeTable.h"
#include "setup/MenuDefinitions.h"
#include "setup/ParameterSet.h"
#include "setup/TabStopTable.h"

namespace pxterm {

class RootFolder;

constexpr int kExitCodeLength = 7;
constexpr char kExitCodeFileName[] = "exitcode.txt";

struct Terminal {
  ParameterSet parameters;
  TabStopTable tabStops;
  MenuDefinitions menus;
  KeyCodeTable keyCodes;
  FunctionKeyTable functionKeys;
  DefaultKeyTable defaultKeys;
  Session sessions[2];
  ActiveSession activeSession;
  // The seven characters that end the terminal when typed after Ctrl+X; all zero
  // (never matched) when the setting is missing or not seven characters long.
  char exitCode[kExitCodeLength + 1] = {};
};

// Shows how far loading has come on the loading layout ("22% " and so on).
using LoadingProgress = std::function<void(const char* figure)>;

// Loads every configuration file of the data folder into the terminal's tables, in
// the order of a start: the three menu definition files, both working settings,
// the tab stops, the function keys, the key codes and the exit code, telling
// progress its figure after each step. Missing files leave their tables as their
// loaders clear them.
void LoadConfiguration(const RootFolder& root, Terminal& terminal,
                       const LoadingProgress& progress = {});

// The files the operator's settings live in, which a host reset and a setup left
// without saving load again: both working settings, the tab stops and the function
// keys. The menu definitions, key codes and exit code are read at start only.
void LoadSettingsFiles(const RootFolder& root, Terminal& terminal,
                       const LoadingProgress& progress = {});

// Reads the exit code: the first field of "exitcode.txt" (up to its first comma or
// line end), exactly seven printable ASCII characters. Anything else leaves the code
// empty, so nothing ends the terminal from the keyboard, and gives false.
bool LoadExitCode(const RootFolder& root, char (&exitCode)[kExitCodeLength + 1]);

}  // namespace pxterm
