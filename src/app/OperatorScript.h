// The operator of a headless run: commands read from a script file, one per line
// ('#' starts a comment): wait MS, key NAME [shift] [ctrl], type TEXT, send TEXT,
// expect TEXT [MS], screenshot FILE, dump FILE, quit, exit N. Keys go through the
// window's own key path, as the keyboard's events do, so a script also drives the
// setup dialog (dump then writes the setup screen's text); type sends exactly its
// text whatever the Caps Lock state; send sends bytes (the replay tool's escapes)
// through the typed keys' path; expect waits for a text on the page or from the
// host, and ends the run with status 1 when it does not come. The program ends
// after the last command.
#pragma once

#include <string>
#include <vector>

#include "platform/Window.h"

namespace pxterm {

class TerminalApp;

struct ScriptCommand {
  enum class Kind { Wait, Key, Type, Send, Expect, Screenshot, Dump, Quit, Exit };
  Kind kind = Kind::Wait;
  std::uint32_t milliseconds = 0;  // Wait; Expect: the longest it waits
  KeyDef key;                      // Key
  bool shift = false, ctrl = false;
  // Type: the text; Send, Expect: the bytes (escapes decoded); Screenshot, Dump: the file
  std::string text;
  int status = 0;                  // Exit
  int line = 0;
};

// How long expect waits when the script gives no time.
constexpr std::uint32_t kExpectDefaultMs = 10000;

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
  // A problem met while running (a file that could not be written, an expect that
  // timed out); empty if none.
  const std::string& Problem() const { return problem_; }
  // The status an exit command gave; -1 when none ran.
  int ExitStatus() const { return exitStatus_; }
  // Bytes the session's host sent: what expect also looks for.
  void Received(int sessionIndex, const std::uint8_t* bytes, int count);

 private:
  Tick Wake(Tick now);
  void Carry(const ScriptCommand& command);
  bool Expected();
  void ExpectTimedOut();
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
  int exitStatus_ = -1;
  const ScriptCommand* expecting_ = nullptr;  // the expect that waits
  Tick expectUntil_ = 0;
  std::string receivedSince_;  // from the active session's host, since the expect began
};

// The window surface as a PNG file; false when it cannot be written.
bool WriteScreenshot(Window& window, const std::string& path);

}  // namespace pxterm
