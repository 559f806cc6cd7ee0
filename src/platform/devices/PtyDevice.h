// A pseudo-terminal with a program running as the host: TERM=vt220, 80 columns and
// the session's page rows, in a session and process group of its own. The
// terminal's XOFF and XON stop and restart the program's output through the line
// discipline while it obeys them (IXON), and are dropped while it does not: a
// program in raw mode would read them as Ctrl+S and Ctrl+Q. The program starts on
// the first read, write or status request, so that the rows set after opening are
// the ones it sees first. When it has ended it can be started again, on a fresh
// pseudo-terminal.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/devices/FdDevice.h"

namespace pxterm {

class PtyDevice : public FdDevice {
 public:
  // A pseudo-terminal for command (run by /bin/sh -c), or for the user's login
  // shell when command is empty. nullptr (with the system's error number in
  // *error) when no pseudo-terminal can be had.
  static std::unique_ptr<PtyDevice> Open(const std::string& command, int rows = 24,
                                         int* error = nullptr);
  ~PtyDevice() override;

  // The page rows the program sees; it is told of a change.
  void SetRows(int rows);
  // Starts the program now if it is not running yet. False when it cannot start.
  bool Start();
  // True while the program runs (it is reaped once it has ended).
  bool Running();

 protected:
  int ReadBytes(std::uint8_t* buffer, int capacity) override;
  int WriteBytes(const std::uint8_t* bytes, int count) override;
  bool ClearErrorsAndCount(int* inputQueued) override;
  bool ReadLineState(LineState* state) override;
  bool WriteLineState(const LineState& state) override;
  bool DriveDtr(bool on) override;
  bool DriveBreak(bool on) override;
  bool ReadModemStatus(ModemStatus* status) override;
  bool WriteFlowControl(std::uint8_t byte) override;
  void ResizePage(int rows) override { SetRows(rows); }
  bool HostProgramEnded(ProgramEnd* end) override;
  bool StartProgramAgain() override;
  bool HostIsProgram() override { return true; }
  void OnClose() override;

 private:
  PtyDevice(int master, std::string slavePath, std::vector<std::string> argv, int rows);
  void Reap();

  std::string slavePath_;
  std::vector<std::string> argv_;
  int rows_;
  pid_t child_ = -1;
  bool started_ = false;
  ProgramEnd end_;  // how the program ended, once it is reaped
  LineState lineState_;
};

// The user's login shell: $SHELL when it names an absolute path, else the password
// entry's shell, else /bin/sh.
std::string LoginShell();

}  // namespace pxterm
