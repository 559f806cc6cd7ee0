// How the subsystems reach each other at run time: the sessions' callouts (host
// port, transmit log, printer, scroll painter, bell), the ports' services (logs,
// printer readiness, board I/O) and the keyboard's services (ports, backlight,
// key click, local functions), each forwarding to the real part.
#pragma once

#include <functional>
#include <utility>

#include "app/LocalFunctions.h"
#include "display/Display.h"
#include "emulation/ActiveSession.h"
#include "emulation/SessionCallouts.h"
#include "hardware/BoardIo.h"
#include "keyboard/KeyboardServices.h"
#include "platform/Window.h"
#include "ports/Ports.h"
#include "ports/PortsServices.h"
#include "printing/Printer.h"
#include "printing/TrafficLogs.h"
#include "setup/ParameterSet.h"

namespace pxterm {

class TerminalFrame;

class SessionLinks : public SessionCallouts {
 public:
  SessionLinks(Ports& ports, TrafficLogs& logs, Printer& printer, Display& display, BoardIo& board,
               TerminalFrame& frame)
      : ports_(ports),
        logs_(logs),
        printer_(printer),
        display_(display),
        board_(board),
        frame_(frame) {}
  void WriteToPort(int sessionIndex, const char* bytes, int length) override;
  void LogTransmitted(int sessionIndex, const char* bytes, int length) override;
  void PrintRows(int sessionIndex, int firstLine, int lastLine) override;
  bool ScrollPaint(int sessionIndex, int count, int firstRow, int lastRow) override;
  void FastBlank(int sessionIndex, int firstRow, int rowCount) override;
  void RingBell(int sessionIndex) override;
  void ResetTerminal(int sessionIndex) override;
  void ResetView(int sessionIndex) override;
  bool PrinterReady(int sessionIndex) override;

 private:
  Ports& ports_;
  TrafficLogs& logs_;
  Printer& printer_;
  Display& display_;
  BoardIo& board_;
  TerminalFrame& frame_;  // the host's reset is run by the loop
};

class PortsLinks : public PortsServices {
 public:
  PortsLinks(TrafficLogs& logs, Printer& printer, BoardIo& board, TerminalFrame& frame)
      : logs_(logs), printer_(printer), board_(board), frame_(frame) {}
  void AppendReceived(int sessionIndex, const std::uint8_t* bytes, int count) override;
  void LogTransmitted(int sessionIndex, const std::uint8_t* bytes, int count) override;
  bool PrinterReady() override;
  std::uint8_t IOReadByte(int port) override;
  void ExitCodeTyped() override;
  // Told of every run of bytes a host sent, after the log (the selection that the
  // host's text replaces, a script's expect).
  void WatchReceived(std::function<void(int, const std::uint8_t*, int)> watcher) {
    watchReceived_ = std::move(watcher);
  }

 private:
  TrafficLogs& logs_;
  Printer& printer_;
  BoardIo& board_;
  TerminalFrame& frame_;  // leaving is the frame's
  std::function<void(int, const std::uint8_t*, int)> watchReceived_;
};

class KeyboardLinks : public KeyboardServices {
 public:
  KeyboardLinks(Window& window, Ports& ports, const ParameterSet& parameters,
                const ActiveSession& activeSession, BoardIo& board, LocalFunctions& functions)
      : window_(window),
        ports_(ports),
        parameters_(parameters),
        activeSession_(activeSession),
        board_(board),
        functions_(functions) {}
  bool ShiftPressed() override;
  bool CtrlPressed() override;
  bool CapsLockToggled() override;
  bool NumLockToggled() override;
  void SendKeys(const std::uint8_t* bytes, int count) override;
  void ArmExitCode() override;
  void SendPasted(const std::uint8_t* bytes, int count) override;
  std::uint32_t LineSpeed() override;
  int TransmitQueued() override;
  bool EightBitLine() override;
  bool LineUp() override;
  void BacklightOn() override;
  void SoundKeyClick() override;
  void RunLocalFunction(LocalFunction function) override;

 private:
  Window& window_;
  Ports& ports_;
  const ParameterSet& parameters_;
  const ActiveSession& activeSession_;
  BoardIo& board_;
  LocalFunctions& functions_;
};

}  // namespace pxterm
