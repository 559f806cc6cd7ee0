// The operator of a headless run: commands read from a script file, one per line
// ('#' starts a comment): wait MS, key NAME [shift] [ctrl], type TEXT,
// screenshot FILE, dump FILE, quit. Keys go through the window's own key path, as
// the keyboard's events do, so a script also drives the setup dialog (dump then
// writes the setup screen's text); type sends exactly its text whatever the Caps
// Lock state. The program ends after the last command.
#pragma once

#include <string>
#include <vector>

#include "platform/Window.h"

namespace pxterm {

class TerminalApp;

struct ScriptCommand {
  enum class Kind { Wait, Key, Type, Screenshot, Dump, Quit };
  Kind kind = Kind::Wait;
  std::uint32_t milliseconds = 0;  // Wait
  KeyDef key;                      // Key
  bool shift = false, ctrl = false;
  std::string text;                // Type: the text; Screenshot, Dump: the file
  int line = 0;
};

// Reads a script; false with a one-line *error naming the line for bad input.
bool ReadOperatorScript(const std::string& path, std::vector<ScriptCommand>* commands,
                        std::string* error);

class OperatorScript : public LoopSource {
 public:
  // With endAtLastCommand the program ends after the last command (a script run);
  // without it the commands only run (none: the terminal runs until it is left).
  OperatorScript(TerminalApp& app, std::vector<ScriptCommand> commands, bool endAtLastCommand)
      : app_(app), commands_(std::move(commands)), endAtLastCommand_(endAtLastCommand) {}
  // Ends the program when the tick reaches deadline (--exit-after).
  void EndAt(Tick deadline) {
    hasDeadline_ = true;
    deadline_ = deadline;
  }
  Tick Poll(Tick now) override;
  // A problem met while running (a file that could not be written); empty if none.
  const std::string& Problem() const { return problem_; }

 private:
  Tick Wake(Tick now);
  void Carry(const ScriptCommand& command);
  void PressKey(const KeyDef& key, bool shift, bool ctrl);
  bool CapsLockAsKeysLand() const;

  TerminalApp& app_;
  std::vector<ScriptCommand> commands_;
  bool endAtLastCommand_ = false;
  bool hasDeadline_ = false;
  Tick deadline_ = 0;
  std::size_t next_ = 0;
  bool waiting_ = false;
  Tick waitUntil_ = 0;
  bool capsToggleQueued_ = false;  // an odd number of Caps Lock presses queued since the last wait
  std::string problem_;
};

// The window surface as a PNG file; false when it cannot be written.
bool WriteScreenshot(Window& window, const std::string& path);

}  // namespace pxterm
