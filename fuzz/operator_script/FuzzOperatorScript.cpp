// fuzz_operator_script: the reader of operator scripts (--script FILE). An input is
// a script file, read from the scratch folder as the program reads it. A script
// that is accepted must give commands in the order of their lines, each one
// complete (a known key, a wait within a day, a file name for screenshot and dump,
// text a US keyboard types); one that is refused must say why.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/OperatorScript.h"
#include "platform/Window.h"

namespace {

using namespace pxterm;
using fuzz::Check;

constexpr std::uint32_t kDayMs = 86400000;

void CheckCommand(const ScriptCommand& command) {
  switch (command.kind) {
    case ScriptCommand::Kind::Wait: Check(command.milliseconds <= kDayMs, "a wait within a day"); break;
    case ScriptCommand::Kind::Key: Check(command.key.keyCode != 0, "a known key"); break;
    case ScriptCommand::Kind::Type:
      for (char c : command.text) {
        KeyDef key;
        bool shift = false;
        Check(KeyForCharacter(c, &key, &shift), "text a US keyboard types");
      }
      break;
    case ScriptCommand::Kind::Screenshot:
    case ScriptCommand::Kind::Dump: Check(!command.text.empty(), "a file to write"); break;
    case ScriptCommand::Kind::Quit: break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::ScratchRoot().Dir() + "/script.txt";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<ScriptCommand> commands;
  std::string error;
  if (!ReadOperatorScript(path, &commands, &error)) {
    Check(!error.empty(), "a refused script says why");
    return 0;
  }
  int line = 0;
  for (const ScriptCommand& command : commands) {
    Check(command.line > line, "commands in the order of their lines");
    line = command.line;
    CheckCommand(command);
  }
  return 0;
}
