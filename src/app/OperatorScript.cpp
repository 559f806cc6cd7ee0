// Reading and running operator scripts (see OperatorScript.h).

#include "app/OperatorScript.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/TerminalApp.h"
#include "emulation/ScreenText.h"
#include "platform/drawing/Bitmap.h"

namespace pxterm {

namespace {

constexpr KeyDef kLeftShift{kVkShift, KeyCode::LeftShift};
constexpr KeyDef kLeftCtrl{kVkControl, KeyCode::LeftCtrl};

bool ParseKeyCommand(std::istringstream& words, ScriptCommand* command, std::string* error) {
  std::string name, modifier;
  words >> name;
  command->key = KeyByName(name);
  if (command->key.keyCode == 0) {
    *error = "unknown key name '" + name + "'";
    return false;
  }
  while (words >> modifier) {
    if (modifier == "shift") {
      command->shift = true;
    } else if (modifier == "ctrl") {
      command->ctrl = true;
    } else {
      *error = "a key takes only 'shift' and 'ctrl' after its name, not '" + modifier + "'";
      return false;
    }
  }
  return true;
}

bool ParseCommand(const std::string& line, ScriptCommand* command, std::string* error) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  std::string rest = line.size() > verb.size() ? line.substr(line.find(verb) + verb.size() + 1) : "";
  if (verb == "wait") {
    char* end = nullptr;
    long ms = std::strtol(rest.c_str(), &end, 10);
    if (rest.empty() || *end != '\0' || ms < 0 || ms > 86400000L) {
      *error = "wait wants milliseconds, not '" + rest + "'";
      return false;
    }
    command->kind = ScriptCommand::Kind::Wait;
    command->milliseconds = static_cast<std::uint32_t>(ms);
    return true;
  }
  if (verb == "key") {
    command->kind = ScriptCommand::Kind::Key;
    return ParseKeyCommand(words, command, error);
  }
  if (verb == "type") {
    command->kind = ScriptCommand::Kind::Type;
    command->text = rest;
    for (char c : rest) {
      KeyDef key;
      bool shift = false;
      if (!KeyForCharacter(c, &key, &shift)) {
        *error = std::string("no key of a US keyboard types '") + c + "'";
        return false;
      }
    }
    return true;
  }
  if (verb == "screenshot" || verb == "dump") {
    if (rest.empty()) {
      *error = verb + " needs a file name";
      return false;
    }
    command->kind = verb == "dump" ? ScriptCommand::Kind::Dump : ScriptCommand::Kind::Screenshot;
    command->text = rest;
    return true;
  }
  if (verb == "quit" && rest.empty()) {
    command->kind = ScriptCommand::Kind::Quit;
    return true;
  }
  *error = "unknown command '" + line + "'";
  return false;
}

}  // namespace

bool ReadOperatorScript(const std::string& path, std::vector<ScriptCommand>* commands,
                        std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read the script " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    line = line.substr(first);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t') &&
           line.compare(0, 5, "type ") != 0) {
      line.pop_back();
    }
    ScriptCommand command;
    command.line = number;
    std::string problem;
    if (!ParseCommand(line, &command, &problem)) {
      *error = path + ":" + std::to_string(number) + ": " + problem;
      return false;
    }
    commands->push_back(command);
  }
  return true;
}

bool WriteScreenshot(Window& window, const std::string& path) {
  return WritePngFile(path, window.WindowSurface());
}

void OperatorScript::PressKey(const KeyDef& key, bool shift, bool ctrl) {
  Window& window = app_.window;
  if (ctrl) window.PostKey(kLeftCtrl, true);
  if (shift) window.PostKey(kLeftShift, true);
  window.PostKey(key, true);
  window.PostKey(key, false);
  if (shift) window.PostKey(kLeftShift, false);
  if (ctrl) window.PostKey(kLeftCtrl, false);
}

void OperatorScript::Carry(const ScriptCommand& command) {
  switch (command.kind) {
    case ScriptCommand::Kind::Wait:
      break;
    case ScriptCommand::Kind::Key:
      PressKey(command.key, command.shift, command.ctrl);
      if (command.key.keyCode == KeyCode::CapsLock) capsToggleQueued_ = !capsToggleQueued_;
      break;
    case ScriptCommand::Kind::Type: {
      // Exactly the text, whatever the Caps Lock state: with Caps Lock on a letter
      // takes Shift for its small form, as a person would type it.
      const bool capsLock = CapsLockAsKeysLand();
      for (char c : command.text) {
        KeyDef key;
        bool shift = false;
        if (!KeyForCharacter(c, &key, &shift)) continue;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        PressKey(key, letter && capsLock ? !shift : shift, false);
      }
      break;
    }
    case ScriptCommand::Kind::Screenshot:
      if (!WriteScreenshot(app_.window, command.text)) {
        problem_ = "cannot write the screenshot " + command.text;
      }
      break;
    case ScriptCommand::Kind::Dump: {
      // While setup is open the screen is the setup dialog's.
      const Session& session = app_.sessions[app_.activeSession.Index()];
      std::ofstream out(command.text, std::ios::binary);
      out << (app_.frame.openSetup != nullptr ? app_.frame.openSetup->ScreenText()
                                              : ScreenText(session));
      if (!out) problem_ = "cannot write the dump " + command.text;
      break;
    }
    case ScriptCommand::Kind::Quit:
      app_.Leave();
      break;
  }
}

// The Caps Lock state the keys queued now meet: the terminal's own (the setup
// dialog's characters follow the keyboard's toggle), changed by the Caps Lock
// presses this script queued since its last wait, which are not handled yet.
bool OperatorScript::CapsLockAsKeysLand() const {
  const bool now = app_.frame.openSetup != nullptr ? app_.window.CapsLockToggled()
                                                   : app_.keys.state.capsLockOn != 0;
  return now != capsToggleQueued_;
}

// Carries out commands until a wait; a wait lets the terminal run for its time.
// Keys are queued in the window and handled on the loop's next passes.
Tick OperatorScript::Poll(Tick now) {
  if (hasDeadline_ && DeadlineReached(now, deadline_) && !app_.window.QuitRequested()) {
    app_.Leave();
    return now + 1000;
  }
  Tick wake = Wake(now);
  return hasDeadline_ && static_cast<std::int32_t>(deadline_ - wake) < 0 ? deadline_ : wake;
}

Tick OperatorScript::Wake(Tick now) {
  if (waiting_) {
    if (!DeadlineReached(now, waitUntil_)) return waitUntil_;
    waiting_ = false;
    capsToggleQueued_ = false;  // the keys queued before the wait have been handled
  }
  while (next_ < commands_.size() && !app_.window.QuitRequested()) {
    const ScriptCommand& command = commands_[next_++];
    if (command.kind == ScriptCommand::Kind::Wait) {
      waiting_ = true;
      waitUntil_ = now + command.milliseconds;
      return waitUntil_;
    }
    Carry(command);
  }
  if (endAtLastCommand_ && next_ >= commands_.size() && !app_.window.QuitRequested()) {
    app_.Leave();
  }
  return now + 1000;
}

}  // namespace pxterm
