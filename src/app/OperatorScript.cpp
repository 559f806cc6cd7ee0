// Reading and running operator scripts (see OperatorScript.h).

#include "app/OperatorScript.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/TerminalApp.h"
#include "emulation/ByteEscapes.h"
#include "emulation/ScreenText.h"
#include "platform/drawing/Bitmap.h"

namespace pxterm {

namespace {

constexpr KeyDef kLeftShift{kVkShift, KeyCode::LeftShift};
constexpr KeyDef kLeftCtrl{kVkControl, KeyCode::LeftCtrl};
// How often a waiting expect looks at the page and the host's bytes.
constexpr std::uint32_t kExpectLookMs = 2;
constexpr std::uint32_t kLongestScriptWaitMs = 86400000;

bool ParseMilliseconds(const std::string& text, std::uint32_t* ms) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 0 || value > static_cast<long>(kLongestScriptWaitMs)) {
    return false;
  }
  *ms = static_cast<std::uint32_t>(value);
  return true;
}

// expect TEXT [MS]: TEXT one word, or in double quotes when it holds spaces (\"
// for a quote inside); both in the replay tool's escapes.
bool ParseExpect(const std::string& rest, ScriptCommand* command, std::string* error) {
  std::string text, after;
  if (!rest.empty() && rest[0] == '"') {
    std::size_t close = 1;
    while (close < rest.size() && (rest[close] != '"' || rest[close - 1] == '\\')) ++close;
    if (close >= rest.size()) {
      *error = "expect's text has no closing quote";
      return false;
    }
    for (std::size_t i = 1; i < close; ++i) {
      if (rest[i] == '\\' && i + 1 < close && rest[i + 1] == '"') {
        text += "\\x22";
        ++i;
      } else {
        text += rest[i];
      }
    }
    after = rest.substr(close + 1);
  } else {
    const std::size_t space = rest.find(' ');
    text = rest.substr(0, space);
    after = space == std::string::npos ? "" : rest.substr(space);
  }
  after.erase(0, after.find_first_not_of(' '));
  command->kind = ScriptCommand::Kind::Expect;
  command->milliseconds = kExpectDefaultMs;
  if (!after.empty() && !ParseMilliseconds(after, &command->milliseconds)) {
    *error = "expect wants its text, then milliseconds, not '" + after + "'";
    return false;
  }
  std::string problem;
  if (!DecodeEscapes(text, &command->text, &problem) || command->text.empty()) {
    *error = command->text.empty() && problem.empty() ? "expect needs a text" : "expect's text: " + problem;
    return false;
  }
  return true;
}

// Reads on from the stream where ParseCommand took the verb. The modifiers only set flags, so
// their order does not matter and a repeated one is harmless.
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
  // The verb may start after other blanks (a vertical tab): what follows it is
  // taken from where it ends, never past the line.
  const std::size_t verbEnd = line.find(verb) + verb.size();
  std::string rest = verbEnd < line.size() ? line.substr(verbEnd + 1) : "";
  if (verb == "wait") {
    command->kind = ScriptCommand::Kind::Wait;
    if (ParseMilliseconds(rest, &command->milliseconds)) return true;
    *error = "wait wants milliseconds, not '" + rest + "'";
    return false;
  }
  if (verb == "expect") return ParseExpect(rest, command, error);
  if (verb == "send") {
    command->kind = ScriptCommand::Kind::Send;
    std::string problem;
    if (DecodeEscapes(rest, &command->text, &problem) && !command->text.empty()) return true;
    *error = problem.empty() ? "send needs a text" : "send's text: " + problem;
    return false;
  }
  if (verb == "exit") {
    char* end = nullptr;
    const long status = std::strtol(rest.c_str(), &end, 10);
    command->kind = ScriptCommand::Kind::Exit;
    command->status = static_cast<int>(status);
    if (!rest.empty() && *end == '\0' && status >= 0 && status <= 255) return true;
    *error = "exit wants a status from 0 to 255, not '" + rest + "'";
    return false;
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
  // Through the file layer, so that a FIFO or a folder given as the script is
  // refused at once instead of blocking the start or running nothing.
  File file = File::OpenReadPath(path);
  const int openError = errno != 0 ? errno : ENOENT;
  std::string text;
  char block[4096];
  while (std::size_t count = file.Read(block, sizeof block)) text.append(block, count);
  if (!file.IsOpen() || file.HasError()) {
    const std::string what = WhatIsAt(path);
    const bool notAFile = what != "a file" && what != "missing";
    *error = "cannot read the script " + path + ": " +
             (notAFile ? "it is " + what : ErrorText(file.IsOpen() ? EIO : openError));
    return false;
  }
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    line = line.substr(first);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t') &&
           line.compare(0, 5, "type ") != 0 && line.compare(0, 5, "send ") != 0) {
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

// The modifiers go down before the key and come up after it in reverse order, so the key arrives
// while they are held.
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
    case ScriptCommand::Kind::Expect:
      break;
    case ScriptCommand::Kind::Send:
      // The typed keys' path: logged, echoed where local echo is on, no Caps Lock.
      app_.keys.TypePasted(reinterpret_cast<const std::uint8_t*>(command.text.data()),
                           static_cast<int>(command.text.size()));
      break;
    case ScriptCommand::Kind::Exit:
      exitStatus_ = command.status;
      app_.Leave();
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
  // The signed difference orders the two ticks even across a wrap of the counter: deadline 5000
  // and wake 5200 give -200, so 5000 is returned.
  return hasDeadline_ && static_cast<std::int32_t>(deadline_ - wake) < 0 ? deadline_ : wake;
}

Tick OperatorScript::Wake(Tick now) {
  if (waiting_) {
    if (!DeadlineReached(now, waitUntil_)) return waitUntil_;
    waiting_ = false;
    capsToggleQueued_ = false;  // the keys queued before the wait have been handled
  }
  if (expecting_ != nullptr && !Expected()) {
    if (!DeadlineReached(now, expectUntil_)) return now + kExpectLookMs;
    ExpectTimedOut();
    return now + 1000;
  }
  expecting_ = nullptr;
  while (next_ < commands_.size() && !app_.window.QuitRequested()) {
    const ScriptCommand& command = commands_[next_];
    // Bytes sent go after the keys queued before them, in the order written.
    if (command.kind == ScriptCommand::Kind::Send && app_.window.InputQueued()) return now + 1;
    ++next_;
    if (command.kind == ScriptCommand::Kind::Wait) {
      waiting_ = true;
      waitUntil_ = now + command.milliseconds;
      return waitUntil_;
    }
    if (command.kind == ScriptCommand::Kind::Expect) {
      expecting_ = &command;
      expectUntil_ = now + command.milliseconds;
      receivedSince_.clear();
      if (!Expected()) return now + kExpectLookMs;
      expecting_ = nullptr;
      continue;
    }
    Carry(command);
  }
  if (endAtLastCommand_ && next_ >= commands_.size() && !app_.window.QuitRequested()) {
    app_.Leave();
  }
  return now + 1000;
}

void OperatorScript::Received(int sessionIndex, const std::uint8_t* bytes, int count) {
  if (expecting_ == nullptr || sessionIndex != app_.activeSession.Index() || count <= 0) return;
  receivedSince_.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
}

// On the page, or in what the host sent since the expect began (text that has
// already scrolled away or was overwritten). What was looked through is kept only
// as far as the start of a text that may still be coming.
bool OperatorScript::Expected() {
  const std::string& want = expecting_->text;
  if (receivedSince_.find(want) != std::string::npos) return true;
  if (receivedSince_.size() >= want.size()) receivedSince_.erase(0, receivedSince_.size() - want.size() + 1);
  return ScreenText(app_.sessions[app_.activeSession.Index()]).find(want) != std::string::npos;
}

void OperatorScript::ExpectTimedOut() {
  const ScriptCommand& command = *expecting_;
  expecting_ = nullptr;
  problem_ = "script line " + std::to_string(command.line) + ": expect \"" + EncodeEscapes(command.text) +
             "\" saw nothing of it in " + std::to_string(command.milliseconds) +
             " ms; the page showed:\n" + ScreenText(app_.sessions[app_.activeSession.Index()]);
  while (!problem_.empty() && problem_.back() == '\n') problem_.pop_back();
  app_.Leave();
}

}  // namespace pxterm
